#!/usr/bin/env python3
"""Writes the browser edition, a static site, into build/web.

The DOS programs and the licence texts are the release's own, taken out of the zip that
make dist wrote (release_files is the one place that says where); the player is js-dos
as npm installed it from the pinned lock.
"""
import argparse
import json
import os
import shutil
import sys
import zipfile

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "tools", "dist"))
import make_dist  # noqa: E402

PROGRAMS = ["SETUP.COM", "ODAMI.FNT", "SPLASH.COM", "SPLVIEW.COM", "TUNE3.COM", "MUSICBOX.COM"]
# The release's texts, with a lower-case ending that every web server sends as text.
TEXTS = {"LICENSE.TXT": "LICENSE.txt", "NOTICE.TXT": "NOTICE.txt", "OFL.TXT": "OFL.txt"}
# What the page loads of the player: the DOSBox-X build only.
PLAYER_FILES = ["js-dos.js", "js-dos.css", "emulators/emulators.js", "emulators/wdosbox-x.js",
                "emulators/wdosbox-x.wasm"]
GPL2 = "/usr/share/common-licenses/GPL-2"


def release_files(out):
    """The programs and texts the site serves, out of the release zip, and the zip, the
    floppy image and their sums to download; returns the release's version."""
    version = make_dist.Version()
    dist = os.path.join(REPO, "build", "dist")
    name = make_dist.ReleaseName(version)
    with zipfile.ZipFile(os.path.join(dist, name + ".zip")) as release:
        for program in PROGRAMS:
            with open(os.path.join(out, "dos", program), "wb") as f:
                f.write(release.read(program))
        for text, served in TEXTS.items():
            with open(os.path.join(out, served), "wb") as f:
                f.write(release.read(text))
    for download in [name + ".zip", name + ".img", "SHA256SUMS"]:
        shutil.copyfile(os.path.join(dist, download), os.path.join(out, download))
    return version


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--modules", default=os.path.join(REPO, "build", "node", "node_modules"))
    parser.add_argument("--out", default=os.path.join(REPO, "build", "web"))
    args = parser.parse_args()

    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(os.path.join(args.out, "dos"))
    os.makedirs(os.path.join(args.out, "js-dos", "emulators"))
    version = release_files(args.out)

    jsdos = os.path.join(args.modules, "js-dos")
    with open(os.path.join(jsdos, "package.json")) as f:
        jsdos_version = json.load(f)["version"]
    for name in PLAYER_FILES:
        shutil.copyfile(os.path.join(jsdos, "dist", name), os.path.join(args.out, "js-dos", name))
    shutil.copyfile(GPL2, os.path.join(args.out, "js-dos", "COPYING.txt"))

    shutil.copyfile(os.path.join(REPO, "docs", "settings.md"), os.path.join(args.out, "settings.md"))

    source = os.path.join(REPO, "web")
    for name in ["app.js", "style.css"]:
        shutil.copyfile(os.path.join(source, name), os.path.join(args.out, name))
    with open(os.path.join(source, "index.html")) as f:
        page = f.read()
    page = page.replace("@VERSION@", version).replace("@JSDOS_VERSION@", jsdos_version)
    with open(os.path.join(args.out, "index.html"), "w") as f:
        f.write(page)
    print(f"make web: {args.out} (release {version}, js-dos {jsdos_version})")


if __name__ == "__main__":
    main()
