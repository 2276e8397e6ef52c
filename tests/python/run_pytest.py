"""Runs one pytest file for CTest: status 77 (skipped) without pytest, and no
cache or bytecode written anywhere."""
import sys

sys.dont_write_bytecode = True
try:
    import pytest
except ImportError:
    print("skipped: this Python has no pytest (Debian: python3-pytest)")
    sys.exit(77)

status = pytest.main(["-q", "-p", "no:cacheprovider", *sys.argv[1:]])
sys.exit(77 if status == pytest.ExitCode.NO_TESTS_COLLECTED else int(status))
