"""The tests' Python: the DOS cases (tests.dos), the golden screens (tests.golden_screens)
and the scripts' own checks, in the package tree that tools/__init__.py describes."""
