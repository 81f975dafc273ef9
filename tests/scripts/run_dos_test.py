"""make run-dos's script (tools/run-dos.sh) as a user meets it: without a display, with a
DOSBox that cannot open its window (the real one, on a display that is not there), and
with a stand-in DOSBox for the ways a run can end."""
import os
import shutil
import subprocess
import tempfile
import textwrap
import unittest

Repo = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
Script = os.path.join(Repo, "tools", "run-dos.sh")

# A stand-in for DOSBox: it records its environment, and does to drive E: (the
# script's batch folder, from the configuration's mount line) what FAKE_DOSBOX says.
FakeDosbox = textwrap.dedent("""\
    #!/usr/bin/env python3
    import os, re, sys
    conf = open(sys.argv[sys.argv.index("-conf") + 1]).read()
    drive = re.search(r'^mount e "(.*)"$', conf, re.M).group(1)
    with open(os.environ["FAKE_DOSBOX_SEEN"], "w") as f:
        f.write(os.environ.get("SDL_VIDEODRIVER", ""))
    how = os.environ["FAKE_DOSBOX"]
    if how == "crash":
        print("Segmentation fault")
        sys.exit(139)
    if how in ("saved", "left", "closed"):
        open(os.path.join(drive, "STARTED.TXT"), "w").write("started\\r\\n")
    if how in ("saved", "left"):
        open(os.path.join(drive, "STATUS.TXT"), "w").write("0\\r\\n" if how == "saved" else "255\\r\\n")
    print("DOSBox version 0.74-3")
    """)


def FreeDisplay():
    """A display number that no X server here answers on."""
    for number in range(199, 300):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and not os.path.exists("/tmp/.X%d-lock" % number):
            return ":%d" % number
    raise unittest.SkipTest("no free display number")


class RunDos(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.scratch)
        self.bin = os.path.join(self.scratch, "bin")
        os.mkdir(self.bin)
        self.seen = os.path.join(self.scratch, "seen")

    def Run(self, environment, fake=None):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env.update(environment, XDG_DATA_HOME=os.path.join(self.scratch, "data"), FAKE_DOSBOX_SEEN=self.seen)
        if fake is not None:
            path = os.path.join(self.bin, "dosbox")
            with open(path, "w") as f:
                f.write(FakeDosbox)
            os.chmod(path, 0o755)
            env.update(PATH=self.bin + os.pathsep + env["PATH"], FAKE_DOSBOX=fake)
        return subprocess.run(["sh", Script, "vga"], env=env, capture_output=True, text=True, timeout=120)

    def test_without_a_display_it_says_so_and_starts_no_dosbox(self):
        for environment in ({}, {"WAYLAND_DISPLAY": "wayland-0"}):
            done = self.Run(environment, fake="saved")
            self.assertEqual(done.returncode, 1, done.stderr)
            self.assertIn("make run-dos: no display here (DISPLAY is not set)", done.stderr)
            self.assertIn("make demo", done.stderr)
            self.assertFalse(os.path.exists(self.seen), "DOSBox was started")

    def test_a_dosbox_that_cannot_open_its_window_is_a_failure_in_its_own_words(self):
        if shutil.which("dosbox") is None:
            self.skipTest("DOSBox is not installed (make test installs it)")
        done = self.Run({"DISPLAY": FreeDisplay(), "SDL_AUDIODRIVER": "dummy"})
        self.assertEqual(done.returncode, 3, done.stdout + done.stderr)
        self.assertIn("make run-dos: DOSBox did not start", done.stderr)
        self.assertIn("Exit to error: Can't init SDL", done.stderr)
        self.assertNotIn("setup:", done.stdout + done.stderr)

    def test_each_way_a_run_ends_has_its_words_and_status(self):
        cases = [
            # (what the stand-in does, status, words on stdout, words on stderr)
            ("crash", 3, "", "DOSBox did not start (status 139); it said:\n  Segmentation fault"),
            ("nothing", 4, "", "DOSBox ended without running setup; it said:\n  DOSBox version 0.74-3"),
            ("closed", 0, "setup: DOSBox was closed before setup ended, nothing saved", ""),
            ("left", 0, "setup: left without saving", ""),
            ("saved", 0, "setup: saved (%s)" % os.path.join(self.scratch, "data", "odami", "O.CNF"), ""),
        ]
        for fake, status, out, err in cases:
            done = self.Run({"DISPLAY": ":0"}, fake=fake)
            self.assertEqual(done.returncode, status, "%s: %s" % (fake, done.stderr))
            self.assertIn(out, done.stdout, fake)
            self.assertIn(err, done.stderr, fake)
            with open(self.seen) as f:
                self.assertEqual(f.read(), "x11", "SDL may fall back to drawing in the terminal")


if __name__ == "__main__":
    unittest.main()
