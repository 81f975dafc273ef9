"""Packs the release: a zip and a 1.44 MB floppy image with the six DOS programs, the
splash viewer and their texts, and the SHA-256 sums of both.

  make_dist.py --dos-bin build/dos --out build/dist

Writes OUT/odami-VERSION.zip, OUT/odami-VERSION.img and OUT/SHA256SUMS (VERSION from the
VERSION file). The same commit always gives the same bytes: every timestamp is the
commit's date (or SOURCE_DATE_EPOCH), in UTC, and the floppy's serial number is made
from it. The texts go out as DOS reads them: code page 437, CR LF, within 80 columns.
The image is made with mtools (mformat, mcopy), without root or a loop device.
"""
import argparse
import hashlib
import os
import subprocess
import sys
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
MaxColumns = 80
FloppyKilobytes = 1440
# A directory entry's time fields, by offset: what mformat stamps with the time of day.
LabelTimeFields = ((14, "time"), (16, "date"), (18, "date"), (22, "time"), (24, "date"))
RootDirectoryOffset = 0x2600  # 1.44 MB FAT12: boot sector, two 9-sector FATs


class DistError(Exception):
    pass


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


def ReleaseFiles(dosBin, version, epoch):
    """{release name: bytes}, in Order."""
    date = time.strftime("%Y-%m-%d", time.gmtime(epoch))
    files = {}
    for name, source in Texts.items():
        with open(source, encoding="utf-8") as f:
            text = f.read().replace("@VERSION@", version).replace("@DATE@", date)
        files[name] = DosText(text, name)
    for name in Programs:
        path = os.path.join(dosBin, name)
        if not os.path.exists(path):
            raise DistError("%s is not built (make dos)" % path)
        with open(path, "rb") as f:
            files[name] = f.read()
    return files


def WriteZip(path, files, epoch):
    stamp = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(path, "w") as z:
        for name in Order:
            info = zipfile.ZipInfo(name, stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0     # MS-DOS: the attributes below are DOS's
            info.external_attr = 0x20  # archive
            z.writestr(info, files[name], compresslevel=9)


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
    """Writes the release into `out`; returns the paths of the zip, the image and the sums."""
    version, epoch = Version(), BuildEpoch()
    files = ReleaseFiles(dosBin, version, epoch)
    os.makedirs(out, exist_ok=True)
    base = os.path.join(out, ReleaseName(version))
    zipPath, imagePath, sumsPath = base + ".zip", base + ".img", os.path.join(out, "SHA256SUMS")
    WriteZip(zipPath, files, epoch)
    WriteFloppy(imagePath, files, version, epoch)
    with open(sumsPath, "w", encoding="ascii", newline="\n") as f:
        for p in (zipPath, imagePath):
            f.write("%s  %s\n" % (Sha256(p), os.path.basename(p)))
    return zipPath, imagePath, sumsPath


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
    for p in paths:
        print(os.path.relpath(p))
    return 0


if __name__ == "__main__":
    sys.exit(main())
