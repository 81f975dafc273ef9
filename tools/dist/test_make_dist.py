"""The release as a DOS user gets it: the zip's files and texts, the floppy image, the
sums, and the same bytes from every build of one commit. Needs the DOS build and mtools."""
import hashlib
import io
import os
import subprocess
import tempfile
import time
import unittest
import zipfile

import make_dist

DosBin = os.path.join(make_dist.Root, "build", "dos")
Expected = ["README.TXT", "FILE_ID.DIZ", "ODAMI.LSM", "LICENSE.TXT", "NOTICE.TXT", "OFL.TXT",
            "SETUP.COM", "ODAMI.FNT", "ICONPACK.COM", "SPLASH.COM", "TUNE3.COM", "MUSICBOX.COM", "SPLVIEW.COM"]
Texts = [name for name in Expected if not name.endswith((".COM", ".FNT"))]


def Mtools(*command):
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1", MTOOLSRC=os.devnull, TZ="UTC")
    return subprocess.run(command, env=env, capture_output=True, check=True).stdout


class TextForm(unittest.TestCase):
    def test_texts_become_dos_text_or_are_refused(self):
        cases = [
            ("a\nb\n", b"a\r\nb\r\n"),
            ("box ═╗\n", b"box \xcd\xbb\r\n"),
            ("x" * 80 + "\n", b"x" * 80 + b"\r\n"),
            ("x" * 81 + "\n", "81 columns"),
            ("한글\n", "not in code page 437"),
        ]
        for text, expected in cases:
            if isinstance(expected, bytes):
                self.assertEqual(make_dist.DosText(text, "T"), expected)
            else:
                with self.assertRaisesRegex(make_dist.DistError, expected):
                    make_dist.DosText(text, "T")

    def test_the_label_carries_the_version_in_eleven_characters(self):
        self.assertEqual(make_dist.VolumeLabel("1.0.0"), "ODAMI 100")
        self.assertEqual(make_dist.VolumeLabel("12.10.3"), "ODAMI 12103")
        with self.assertRaises(make_dist.DistError):
            make_dist.VolumeLabel("1.100.10")


class Release(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.out = [os.path.join(cls.scratch.name, "one"), os.path.join(cls.scratch.name, "two")]
        cls.paths = make_dist.MakeDist(DosBin, cls.out[0])
        # A second build two seconds (one FAT time step) later, in another time zone.
        time.sleep(2.1)
        zone = os.environ.get("TZ")
        os.environ["TZ"] = "Asia/Seoul"
        time.tzset()
        try:
            make_dist.MakeDist(DosBin, cls.out[1])
        finally:
            if zone is None:
                del os.environ["TZ"]
            else:
                os.environ["TZ"] = zone
            time.tzset()
        cls.version, cls.epoch = make_dist.Version(), make_dist.BuildEpoch()

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_two_builds_of_one_commit_give_the_same_bytes(self):
        names = sorted(os.listdir(self.out[0]))
        self.assertEqual(names, sorted(os.listdir(self.out[1])))
        self.assertEqual(names, sorted(["odami-%s.zip" % self.version, "odami-%s.img" % self.version, "SHA256SUMS"]))
        for name in names:
            with open(os.path.join(self.out[0], name), "rb") as a, open(os.path.join(self.out[1], name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)

    def test_the_sums_are_those_of_the_zip_and_the_image(self):
        zipPath, imagePath, sumsPath = self.paths
        with open(sumsPath) as f:
            lines = f.read().splitlines()
        expected = []
        for p in (zipPath, imagePath):
            with open(p, "rb") as f:
                expected.append("%s  %s" % (hashlib.sha256(f.read()).hexdigest(), os.path.basename(p)))
        self.assertEqual(lines, expected)

    def Unzipped(self):
        with zipfile.ZipFile(self.paths[0]) as z:
            self.assertIsNone(z.testzip())
            return [(i.filename, i.date_time, z.read(i)) for i in z.infolist()]

    def test_the_zip_holds_the_programs_as_built_and_the_texts(self):
        files = self.Unzipped()
        self.assertEqual([name for name, _, _ in files], Expected)
        stamp = time.gmtime(self.epoch)[:6]
        for name, dateTime, data in files:
            self.assertEqual(dateTime[:5], stamp[:5], name)
            if name in Texts:
                continue
            with open(os.path.join(DosBin, name), "rb") as f:
                self.assertEqual(data, f.read(), name)

    def test_the_texts_are_dos_text(self):
        for name, _, data in self.Unzipped():
            if name not in Texts:
                continue
            self.assertTrue(data.endswith(b"\r\n"), name)
            lines = data[:-2].split(b"\r\n")
            for number, line in enumerate(lines, 1):
                self.assertNotIn(b"\n", line, "%s:%d: a bare line feed" % (name, number))
                self.assertNotIn(b"\r", line, "%s:%d: a bare carriage return" % (name, number))
                self.assertLessEqual(len(line), 80, "%s:%d" % (name, number))
            text = data.decode("cp437")
            self.assertNotIn("@VERSION@", text, name)
            self.assertNotIn("@DATE@", text, name)
            if name == "FILE_ID.DIZ":
                self.assertLessEqual(len(lines), 10)
                self.assertTrue(all(len(line) <= 45 for line in lines), "a description line over 45 columns")
            if name == "ODAMI.LSM":
                self.assertEqual((lines[0], lines[-1]), (b"Begin3", b"End"))
                self.assertIn("Version:        %s" % self.version, text)
        readme = dict((name, data) for name, _, data in self.Unzipped())["README.TXT"].decode("cp437")
        self.assertIn("O DA MI companion programs %s" % self.version, readme)
        for program in Expected[len(Texts):]:
            self.assertIn(program, readme)
        for topic in ["80386", "KB", "machine=", "ERRORLEVEL", "O.CNF"]:
            self.assertIn(topic, readme)

    def test_the_floppy_holds_the_same_files_under_its_label(self):
        image = self.paths[1]
        self.assertEqual(os.path.getsize(image), 1440 * 1024)
        with open(image, "rb") as f:
            boot = f.read(512)
        self.assertEqual(boot[510:512], b"\x55\xaa")
        self.assertEqual(boot[54:62], b"FAT12   ")
        # The serial comes from the commit's date, so another commit's floppy is another disk.
        serial = int.from_bytes(boot[39:43], "little")
        self.assertEqual(serial, make_dist.VolumeSerial(self.epoch))
        self.assertNotEqual(serial, make_dist.VolumeSerial(self.epoch - 86400))
        listing = Mtools("mdir", "-i", image, "::").decode("ascii")
        self.assertIn("Volume in drive : is ODAMI %s" % self.version.replace(".", ""), listing)
        self.assertEqual(Mtools("mdir", "-b", "-i", image, "::").decode("ascii").split(),
                         ["::/" + name for name in Expected])
        for name, _, data in self.Unzipped():
            self.assertEqual(Mtools("mtype", "-i", image, "::" + name), data, name)
        day = time.strftime("%Y-%m-%d", time.gmtime(self.epoch))
        self.assertEqual(listing.count(day), len(Expected), listing)


if __name__ == "__main__":
    unittest.main()
