#!/usr/bin/env python3
"""Writes the browser edition, a static site, into build/web.

The DOS programs come from the release (release_files is the one place that says
where); the player is js-dos as npm installed it from the pinned lock.
"""
import argparse
import json
import os
import shutil

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

PROGRAMS = ["SETUP.COM", "ODAMI.FNT", "SPLASH.COM", "SPLVIEW.COM", "TUNE3.COM", "MUSICBOX.COM"]
# What the page loads of the player: the DOSBox-X build only.
PLAYER_FILES = ["js-dos.js", "js-dos.css", "emulators/emulators.js", "emulators/wdosbox-x.js",
                "emulators/wdosbox-x.wasm"]
GPL2 = "/usr/share/common-licenses/GPL-2"


def release_files(out):
    """The programs and the licence texts the site serves, and the release's version."""
    dos = os.path.join(REPO, "build", "dos")
    for name in PROGRAMS:
        shutil.copyfile(os.path.join(dos, name), os.path.join(out, "dos", name))
    shutil.copyfile(os.path.join(REPO, "NOTICE"), os.path.join(out, "NOTICE.txt"))
    with open(os.path.join(REPO, "VERSION")) as f:
        return f.read().strip()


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
