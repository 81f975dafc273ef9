"""The release as a DOS user gets it: the zip's files and texts, the floppy image, the
source zip, the FreeDOS package, the sums, and the same bytes from every build of one
commit. Needs the DOS build, git and mtools."""
import hashlib
import io
import os
import re
import subprocess
import tempfile
import time
import unittest
import zipfile

from tools.dist import make_dist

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
            ("x" * 79 + "\n", b"x" * 79 + b"\r\n"),
            # TYPE on an 80-column screen wraps a line of 80 and adds a blank one.
            ("x" * 80 + "\n", "80 columns"),
            ("한글\n", "not in code page 437"),
        ]
        for text, expected in cases:
            if isinstance(expected, bytes):
                self.assertEqual(make_dist.DosText(text, "T"), expected)
            else:
                with self.assertRaisesRegex(make_dist.DistError, expected):
                    make_dist.DosText(text, "T")

    def test_an_lsm_entry_has_its_formats_fields_or_is_refused(self):
        good = ("Begin3\nTitle:          T\nVersion:        1\nEntered-date:   2026-01-02\n"
                "Description:    one\n                two\nAuthor:         A\nEnd\n")
        self.assertEqual(make_dist.LsmFields(good)["Description"], "one two")
        cases = [
            (good.replace("Begin3", "Begin4"), "not between Begin3 and End"),
            (good.replace("Author:         A\n", ""), "required field Author"),
            (good.replace("Author:         A", "Author:"), "required field Author"),
            (good.replace("Title:", "Titel:"), "not a field"),
            (good.replace("Author:         A\n", "Author: A\nAuthor: B\n"), "Author twice"),
        ]
        for text, error in cases:
            with self.assertRaisesRegex(make_dist.DistError, error):
                make_dist.LsmFields(text)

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
        self.assertEqual(names, sorted(["odami-%s.zip" % self.version, "odami-%s.img" % self.version,
                                        "odami-%s-src.zip" % self.version, "odami.zip", "SHA256SUMS"]))
        for name in names:
            with open(os.path.join(self.out[0], name), "rb") as a, open(os.path.join(self.out[1], name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)

    def test_the_sums_are_those_of_the_zip_and_the_image(self):
        *released, sumsPath = self.paths
        with open(sumsPath) as f:
            lines = f.read().splitlines()
        expected = []
        for p in released:
            with open(p, "rb") as f:
                expected.append("%s  %s" % (hashlib.sha256(f.read()).hexdigest(), os.path.basename(p)))
        self.assertEqual(lines, expected)

    def Unzipped(self):
        with zipfile.ZipFile(self.paths.zip) as z:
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
                self.assertLessEqual(len(line), 79, "%s:%d" % (name, number))
            text = data.decode("cp437")
            self.assertNotIn("@VERSION@", text, name)
            self.assertNotIn("@DATE@", text, name)
            if name == "FILE_ID.DIZ":
                self.assertLessEqual(len(lines), 10)
                self.assertTrue(all(len(line) <= 45 for line in lines), "a description line over 45 columns")
            if name == "ODAMI.LSM":
                fields = make_dist.LsmFields(text.replace("\r\n", "\n"))
                self.assertEqual(fields["Version"], self.version)
                self.assertEqual(fields["Entered-date"], time.strftime("%Y-%m-%d", time.gmtime(self.epoch)))
                # There is no public site yet: no field may name one.
                self.assertFalse(any(k.endswith("-site") for k in fields), fields)
        readme = dict((name, data) for name, _, data in self.Unzipped())["README.TXT"].decode("cp437")
        self.assertIn("O DA MI companion programs %s" % self.version, readme)
        for program in Expected[len(Texts):]:
            self.assertIn(program, readme)
        for topic in ["80386", "KB", "machine=", "ERRORLEVEL", "O.CNF", "Installing", "COPY A:\\*.* C:\\ODAMI",
                      "FDINST INSTALL ODAMI.ZIP", "History", "odami-%s-src.zip" % self.version]:
            self.assertIn(topic, readme)

    def test_the_source_zip_is_the_commits_tree_with_every_path_notice_names(self):
        top = "odami-%s/" % self.version
        with zipfile.ZipFile(self.paths.source) as z:
            names = z.namelist()
            committed = subprocess.run(["git", "-C", make_dist.Root, "ls-tree", "-r", "--name-only", "HEAD"],
                                       capture_output=True, text=True, check=True).stdout.split()
            self.assertEqual(names, sorted(top + path for path in committed))
            self.assertEqual(z.read(top + "VERSION"), subprocess.run(
                ["git", "-C", make_dist.Root, "show", "HEAD:VERSION"], capture_output=True, check=True).stdout)
        with open(os.path.join(make_dist.Root, "NOTICE"), encoding="utf-8") as f:
            notice = f.read()
        named = {p.rstrip(".") for p in re.findall(r"\b(?:providers|tools|music|setup|splash|platform)/[\w./-]*", notice)}
        self.assertGreaterEqual(len(named), 5)
        for path in named:
            self.assertTrue(any(n == top + path or n.startswith(top + path.rstrip("/") + "/") for n in names), path)

    def test_the_freedos_package_holds_the_release_in_its_layout(self):
        files = dict((name, data) for name, _, data in self.Unzipped())
        with open(self.paths.source, "rb") as f:
            source = f.read()
        expected = {"APPINFO/ODAMI.LSM": files["ODAMI.LSM"], "SOURCE/ODAMI/SOURCES.ZIP": source}
        for name in Expected:
            if name in Texts:
                expected.setdefault("DOC/ODAMI/" + name, files[name])
            else:
                expected["PROGS/ODAMI/" + name] = files[name]
        del expected["DOC/ODAMI/ODAMI.LSM"]
        with zipfile.ZipFile(self.paths.package) as z:
            self.assertIsNone(z.testzip())
            got = {i.filename: z.read(i) for i in z.infolist()}
            self.assertTrue(all(i.compress_type == zipfile.ZIP_DEFLATED for i in z.infolist()))
        self.assertEqual(sorted(got), sorted(expected))
        for name, data in expected.items():
            self.assertEqual(got[name], data, name)
        # DOS names: each folder and file name 8.3, the package's name at most 8 characters.
        for name in got:
            for piece in name.split("/"):
                self.assertRegex(piece, r"^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$", name)
        self.assertEqual(os.path.basename(self.paths.package), "odami.zip")

    def test_the_floppy_holds_the_same_files_under_its_label(self):
        image = self.paths.image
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
