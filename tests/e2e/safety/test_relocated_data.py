"""The interpreter's relocated data (GOT, init arrays, relocated constants) is read-only
while it runs, as its RELRO segment promises, however it was linked."""

from support.programs import KV_COMMAND
from support.relro import relro_mapping_at_pause


def test_relro_pages_are_read_only_while_the_interpreter_runs(tmp_path):
    over = relro_mapping_at_pause(KV_COMMAND, tmp_path)
    assert [perms for _, _, perms in over if "w" in perms] == []
