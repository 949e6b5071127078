import pytest

from wine import Tree


@pytest.fixture
def tree():
    t = Tree()
    yield t
    t.remove()
