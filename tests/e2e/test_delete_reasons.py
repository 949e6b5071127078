"""Why a file was not deleted: after the "Unable to delete" line on standard output (written
out first), kv-zapr tells the reason on standard error, on a line of its own: kv-command's
DOS error from its exit code, or what kv-zapr saw itself."""

import os

from support.interpreters import script
from support.programs import KV_ZAPR, zapr
from support.report import screen_text, totals
from support.texts import UNABLE
from support.trees import drives_of, exists, make_tree, on_drive

CANNOT = b"\nKV-ZAPR: cannot delete "


def test_kv_commands_dos_error_is_the_reason(drive):
    make_tree(drive, ["RO.BAK", "OK.BAK"])
    os.chmod(os.path.join(drive, "RO.BAK"), 0o444)
    result = zapr("-P", "A:\\*.BAK", input=None, **on_drive(drive))
    assert result.returncode == 1
    assert UNABLE + b"A:\\RO.BAK" in result.stdout
    assert result.stderr == CANNOT + b"A:\\RO.BAK: Access denied"
    assert exists(drive, "RO.BAK") and not exists(drive, "OK.BAK")


def test_an_interpreter_that_cannot_start(drive):
    make_tree(drive, ["A.BAK", "B.BAK"])
    result = zapr("-P", "A:\\*.BAK", input=None, COMSPEC="/nonexistent/kv-interpreter",
                  **on_drive(drive))
    assert result.returncode == 1
    reasons = [line for line in result.stderr.split(b"\n") if line.startswith(b"KV-ZAPR: cannot delete")]
    assert reasons == [b"KV-ZAPR: cannot delete A:\\A.BAK: the command interpreter could not start",
                       b"KV-ZAPR: cannot delete A:\\B.BAK: the command interpreter could not start"]


def test_other_interpreters_exit_codes(drive, tmp_path):
    cases = {  # the interpreter's body: the reason
        "exit 1": b"the command interpreter refused the command",
        "exit 42": b"the command interpreter ended with status 42",
        "exit 0": b"still there after DEL",
        "kill -9 $$": b"the command interpreter ended abnormally",
    }
    for index, (body, reason) in enumerate(cases.items()):
        interpreter = script(str(tmp_path), f"interp{index}", body)
        make_tree(drive, ["A.BAK"])
        result = zapr("-P", "A:\\A.BAK", input=None, COMSPEC=interpreter, **on_drive(drive))
        assert result.returncode == 1, body
        assert result.stderr == CANNOT + b"A:\\A.BAK: " + reason, body


def test_a_file_changed_while_its_prompt_waited(pty_session, drive):
    make_tree(drive, ["A.BAK"])
    s = pty_session([KV_ZAPR, "A:\\*.BAK"], drives=drives_of(drive),
                    cwd=os.path.dirname(drive))
    s.wait_for(b"A:\\A.BAK (Y/N/Q)? ")
    os.rename(os.path.join(drive, "A.BAK"), os.path.join(drive, "MOVED.TXT"))
    s.send("y")
    assert s.finish() == 1
    shown = screen_text(s.raw)
    # Standard output is written out before the reason: the reason stands below it.
    assert (UNABLE + b"A:\\A.BAK" + CANNOT + b"A:\\A.BAK: changed since it was offered"
            in shown), shown
    assert totals(shown) == (0, 1, 0)
    assert exists(drive, "MOVED.TXT")
