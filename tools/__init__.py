"""The build's generators and the developer's tools, with the tests' Python (the tests
package beside this one), form one package tree rooted at the top of the source tree:
modules import each other by their full names (from tools.fonts import font_layout),
and a tool runs from the top as python3 -m tools.fonts.draw_hangul. The Makefile runs
them there; CMake runs them with the top on PYTHONPATH (PC_PYTHON)."""
