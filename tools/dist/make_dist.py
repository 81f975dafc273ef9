"""Packs the release: a zip and a 1.44 MB floppy image with the six DOS programs, the
splash viewer and their texts; the commit's source as a zip; the same programs as a
FreeDOS package; and the SHA-256 sums of all four.

  make_dist.py --dos-bin build/dos --out build/dist

Writes OUT/odami-VERSION.zip, OUT/odami-VERSION.img, OUT/odami-VERSION-src.zip,
OUT/odami.zip (the FreeDOS package: its name is the package's) and OUT/SHA256SUMS
(VERSION from the VERSION file). The same commit always gives the same bytes: every
timestamp is the commit's date (or SOURCE_DATE_EPOCH), in UTC, and the floppy's serial
number is made from it. The texts go out as DOS reads them: code page 437, CR LF,
within 79 columns (TYPE on an 80-column screen wraps a line of 80 and adds a blank
one). The image is made with mtools (mformat, mcopy), without root or a loop device.
"""
import argparse
import collections
import hashlib
import io
import os
import subprocess
import sys
import tarfile
import tempfile
import time
import zipfile

Here = os.path.dirname(os.path.abspath(__file__))
Root = os.path.normpath(os.path.join(Here, "..", ".."))

# The six programs, and an extra that shows SPLASH.COM's picture from the DOS prompt.
Programs = ("SETUP.COM", "ODAMI.FNT", "ICONPACK.COM", "SPLASH.COM", "TUNE3.COM", "MUSICBOX.COM", "SPLVIEW.COM")
# Release name: source file (templates carry @VERSION@ and @DATE@).
Texts = {
    "README.TXT": os.path.join(Here, "README.TXT"),
    "FILE_ID.DIZ": os.path.join(Here, "FILE_ID.DIZ"),
    "ODAMI.LSM": os.path.join(Here, "ODAMI.LSM"),
    "LICENSE.TXT": os.path.join(Root, "LICENSE"),
    "NOTICE.TXT": os.path.join(Root, "NOTICE"),
    "OFL.TXT": os.path.join(Root, "OFL.TXT"),
}
Order = tuple(Texts) + Programs
MaxColumns = 79
# The LSM entry: the fields its format requires, and the others it knows. Primary-site
# is required too, but there is no public site yet: the entry leaves it out rather
# than name a false one.
LsmRequired = ("Title", "Version", "Entered-date", "Description", "Author")
LsmOptional = ("Keywords", "Maintained-by", "Alternate-site", "Original-site", "Platforms", "Copying-policy")
# The FreeDOS package (install relative to %DOSDIR%): its name, at most 8 characters,
# names the zip, the LSM and the folders. The programs stay together in PROGS\ODAMI,
# where SETUP finds ODAMI.FNT and writes O.CNF.
FreeDosPackage = "ODAMI"
FloppyKilobytes = 1440
# A directory entry's time fields, by offset: what mformat stamps with the time of day.
LabelTimeFields = ((14, "time"), (16, "date"), (18, "date"), (22, "time"), (24, "date"))
RootDirectoryOffset = 0x2600  # 1.44 MB FAT12: boot sector, two 9-sector FATs


class DistError(Exception):
    pass


# What MakeDist writes: the paths of the release's files.
Release = collections.namedtuple("Release", "zip image source package sums")


def Version():
    with open(os.path.join(Root, "VERSION"), encoding="ascii") as f:
        return f.read().strip()


def ReleaseName(version):
    """The release files' name without its ending: odami-VERSION."""
    return "odami-" + version


def BuildEpoch():
    """The commit's date, unless SOURCE_DATE_EPOCH names another."""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    done = subprocess.run(["git", "-C", Root, "log", "-1", "--format=%ct"], capture_output=True, text=True)
    if done.returncode != 0 or not done.stdout.strip():
        raise DistError("no commit date (not a git checkout?): set SOURCE_DATE_EPOCH")
    return int(done.stdout.strip())


def DosText(text, name):
    """UTF-8 text as DOS reads it: code page 437, CR LF, no line wider than 80 columns."""
    lines = text.rstrip("\n").split("\n")
    for number, line in enumerate(lines, 1):
        if len(line) > MaxColumns:
            raise DistError("%s:%d is %d columns wide (at most %d)" % (name, number, len(line), MaxColumns))
    try:
        return "\r\n".join(lines).encode("cp437") + b"\r\n"
    except UnicodeEncodeError as e:
        raise DistError("%s: %r is not in code page 437" % (name, e.object[e.start:e.end]))


def LsmFields(text):
    """The fields of an LSM entry, {name: value}, checked against its format: Begin3 to
    End, each required field once with a value, no field the format does not know."""
    lines = text.rstrip("\n").split("\n")
    if lines[0] != "Begin3" or lines[-1] != "End":
        raise DistError("ODAMI.LSM: not between Begin3 and End")
    fields, name = {}, None
    for line in lines[1:-1]:
        if line.startswith(" ") and name is not None:
            fields[name] += " " + line.strip()
            continue
        name, colon, value = line.partition(":")
        if not colon or name not in LsmRequired + LsmOptional:
            raise DistError("ODAMI.LSM: %r is not a field of the LSM format" % line)
        if name in fields:
            raise DistError("ODAMI.LSM: %s twice" % name)
        fields[name] = value.strip()
    for name in LsmRequired:
        if not fields.get(name):
            raise DistError("ODAMI.LSM: the required field %s is missing or empty" % name)
    return fields


def ReleaseFiles(dosBin, version, epoch):
    """{release name: bytes}, in Order."""
    date = time.strftime("%Y-%m-%d", time.gmtime(epoch))
    files = {}
    for name, source in Texts.items():
        with open(source, encoding="utf-8") as f:
            text = f.read().replace("@VERSION@", version).replace("@DATE@", date)
        files[name] = DosText(text, name)
        if name == "ODAMI.LSM":
            fields = LsmFields(text)
            if (fields["Version"], fields["Entered-date"]) != (version, date):
                raise DistError("ODAMI.LSM: Version and Entered-date are not %s and %s" % (version, date))
    for name in Programs:
        path = os.path.join(dosBin, name)
        if not os.path.exists(path):
            raise DistError("%s is not built (make dos)" % path)
        with open(path, "rb") as f:
            files[name] = f.read()
    return files


def WriteZip(path, entries, epoch):
    """A zip of (name, bytes) in the order given, every entry stamped with the epoch."""
    stamp = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(path, "w") as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0     # MS-DOS: the attributes below are DOS's
            info.external_attr = 0x20  # archive
            z.writestr(info, data, compresslevel=9)


def SourceFiles(version):
    """The committed tree of HEAD as (path under odami-VERSION/, bytes), by path: the
    source of the release, whatever the working tree holds besides."""
    done = subprocess.run(["git", "-C", Root, "archive", "--format=tar", "HEAD"], capture_output=True)
    if done.returncode != 0:
        raise DistError("git archive failed: %s" % done.stderr.decode(errors="replace").strip())
    top = ReleaseName(version) + "/"
    with tarfile.open(fileobj=io.BytesIO(done.stdout)) as tar:
        return sorted((top + m.name, tar.extractfile(m).read()) for m in tar.getmembers() if m.isfile())


def WorkingTreeDiffers():
    done = subprocess.run(["git", "-C", Root, "status", "--porcelain", "--untracked-files=no"],
                          capture_output=True, text=True)
    return done.returncode != 0 or done.stdout.strip() != ""


def FreeDosEntries(files, sourceZip):
    """The FreeDOS package's files: APPINFO, the programs in PROGS, the texts in DOC and
    the source zip in SOURCE."""
    package = FreeDosPackage
    entries = [("APPINFO/%s.LSM" % package, files["ODAMI.LSM"])]
    entries += [("PROGS/%s/%s" % (package, name), files[name]) for name in Programs]
    entries += [("DOC/%s/%s" % (package, name), files[name]) for name in Texts if name != "ODAMI.LSM"]
    entries.append(("SOURCE/%s/SOURCES.ZIP" % package, sourceZip))
    return entries


def VolumeLabel(version):
    label = "ODAMI " + version.replace(".", "")
    if len(label) > 11:
        raise DistError("version %s makes a volume label longer than 11 characters" % version)
    return label


def DosDateTime(epoch):
    t = time.gmtime(epoch)
    return ((t.tm_year - 1980) << 9 | t.tm_mon << 5 | t.tm_mday), (t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec // 2)


def VolumeSerial(epoch):
    """As DOS's FORMAT makes it from the date and time, here the commit's."""
    t = time.gmtime(epoch)
    high = ((t.tm_mon << 8 | t.tm_mday) + (t.tm_sec << 8)) & 0xFFFF
    low = ((t.tm_hour << 8 | t.tm_min) + t.tm_year) & 0xFFFF
    return high << 16 | low


def WriteFloppy(path, files, version, epoch):
    env = dict(os.environ, TZ="UTC", MTOOLS_SKIP_CHECK="1", MTOOLS_NO_VFAT="1", MTOOLSRC=os.devnull)
    label = VolumeLabel(version)
    if os.path.exists(path):
        os.remove(path)
    with tempfile.TemporaryDirectory() as stage:
        Run(["mformat", "-C", "-i", path, "-f", str(FloppyKilobytes), "-v", label,
             "-N", "%08X" % VolumeSerial(epoch), "::"], env)
        for name in Order:
            staged = os.path.join(stage, name)
            with open(staged, "wb") as f:
                f.write(files[name])
            os.utime(staged, (epoch, epoch))
            Run(["mcopy", "-m", "-i", path, staged, "::" + name], env)
    # mformat stamps the label's entry with the time of day: make it the commit's.
    date, clock = DosDateTime(epoch)
    with open(path, "r+b") as f:
        f.seek(RootDirectoryOffset)
        entry = bytearray(f.read(32))
        if entry[:11] != label.ljust(11).encode("ascii") or entry[11] != 0x08:
            raise DistError("the volume label is not the first root directory entry")
        entry[13] = 0
        for offset, kind in LabelTimeFields:
            entry[offset:offset + 2] = (clock if kind == "time" else date).to_bytes(2, "little")
        f.seek(RootDirectoryOffset)
        f.write(entry)


def Run(command, env):
    done = subprocess.run(command, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        raise DistError("%s failed: %s" % (command[0], done.stderr.strip()))


def Sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def MakeDist(dosBin, out):
    """Writes the release into `out`; returns the Release's paths."""
    version, epoch = Version(), BuildEpoch()
    files = ReleaseFiles(dosBin, version, epoch)
    os.makedirs(out, exist_ok=True)
    base = os.path.join(out, ReleaseName(version))
    zipPath, imagePath, sourcePath = base + ".zip", base + ".img", base + "-src.zip"
    packagePath = os.path.join(out, FreeDosPackage.lower() + ".zip")
    sumsPath = os.path.join(out, "SHA256SUMS")
    WriteZip(zipPath, [(name, files[name]) for name in Order], epoch)
    WriteFloppy(imagePath, files, version, epoch)
    WriteZip(sourcePath, SourceFiles(version), epoch)
    with open(sourcePath, "rb") as f:
        WriteZip(packagePath, FreeDosEntries(files, f.read()), epoch)
    with open(sumsPath, "w", encoding="ascii", newline="\n") as f:
        for p in (zipPath, imagePath, sourcePath, packagePath):
            f.write("%s  %s\n" % (Sha256(p), os.path.basename(p)))
    return Release(zipPath, imagePath, sourcePath, packagePath, sumsPath)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dos-bin", default=os.path.join(Root, "build", "dos"))
    parser.add_argument("--out", default=os.path.join(Root, "build", "dist"))
    args = parser.parse_args()
    try:
        paths = MakeDist(args.dos_bin, args.out)
    except DistError as e:
        print("make dist: %s" % e, file=sys.stderr)
        return 1
    if WorkingTreeDiffers():
        print("make dist: the working tree has uncommitted changes: the source zip is the commit's, "
              "the programs are the working tree's build; commit first for a release", file=sys.stderr)
    for p in paths:
        print(os.path.relpath(p))
    return 0


if __name__ == "__main__":
    sys.exit(main())
