#!/usr/bin/env python3
"""Writes the browser edition, a static site, into build/web.

The DOS programs and the licence texts are the release's own, taken out of the zip that
make dist wrote (release_files is the one place that says where); the player is js-dos
as npm installed it from the pinned lock; the settings reference is docs/settings.md
as an HTML page (settings_page), which any static server sends so that it reads right.
"""
import argparse
import html
import json
import os
import re
import shutil
import zipfile

from tools.dist import make_dist

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

PROGRAMS = ["SETUP.COM", "ODAMI.FNT", "SPLASH.COM", "SPLVIEW.COM", "TUNE3.COM", "MUSICBOX.COM"]
# The release's texts, with a lower-case ending that every web server sends as text.
TEXTS = {"LICENSE.TXT": "LICENSE.txt", "NOTICE.TXT": "NOTICE.txt", "OFL.TXT": "OFL.txt"}
# What the page loads of the player: the DOSBox-X build only.
PLAYER_FILES = ["js-dos.js", "js-dos.css", "emulators/emulators.js", "emulators/wdosbox-x.js",
                "emulators/wdosbox-x.wasm"]
GPL2 = "/usr/share/common-licenses/GPL-2"
# The page's own files, copied as they are.
PAGE_FILES = ["app.js", "style.css", "settings-file.js"]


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
    for download in [name + ".zip", name + ".img", name + "-src.zip", make_dist.FreeDosPackage.lower() + ".zip",
                     "SHA256SUMS"]:
        shutil.copyfile(os.path.join(dist, download), os.path.join(out, download))
    return version


def inline(text):
    """One line of Markdown's inline forms (`code`, **bold**, [text](link)) as HTML."""
    out = []
    for i, part in enumerate(re.split(r"(`[^`]*`)", text)):
        if i % 2:
            out.append("<code>%s</code>" % html.escape(part[1:-1], quote=False))
            continue
        part = html.escape(part, quote=False)
        part = re.sub(r"\*\*(.+?)\*\*", r"<b>\1</b>", part)
        part = re.sub(r"\[([^\]]+)\]\(([^)\s]+)\)", lambda m: '<a href="%s">%s</a>' % (html.escape(m.group(2)), m.group(1)), part)
        out.append(part)
    return "".join(out)


def heading_id(text):
    """The anchor a heading gets, as the reference's own links name it: lower case,
    blanks as hyphens, other punctuation dropped."""
    return re.sub(r"[^a-z0-9 _-]", "", text.lower()).replace(" ", "-")


def settings_page(markdown, title):
    """The settings reference (the forms that ocnf reference writes: headings, tables,
    lists, indented blocks and paragraphs) as one HTML page."""
    body = []
    lines = markdown.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
        elif line.startswith("#"):
            level = len(line) - len(line.lstrip("#"))
            text = line[level:].strip()
            body.append('<h%d id="%s">%s</h%d>' % (level, heading_id(text), inline(text), level))
            i += 1
        elif line.startswith("|"):
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append([cell.strip() for cell in lines[i].strip()[1:-1].split("|")])
                i += 1
            if len(rows) < 2 or not all(set(cell) <= set("-:") for cell in rows[1]) or \
                    any(len(row) != len(rows[0]) for row in rows):
                raise ValueError("settings.md: a table this page cannot show, near %r" % rows[0])
            head = "".join("<th>%s</th>" % inline(cell) for cell in rows[0])
            cells = "".join("<tr>%s</tr>" % "".join("<td>%s</td>" % inline(cell) for cell in row) for row in rows[2:])
            body.append("<table><thead><tr>%s</tr></thead><tbody>%s</tbody></table>" % (head, cells))
        elif line.startswith("    "):
            block = []
            while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                block.append(lines[i][4:])
                i += 1
            body.append("<pre>%s</pre>" % html.escape("\n".join(block).rstrip("\n"), quote=False))
        elif re.match(r"(\d+\.|-) ", line):
            ordered = line[0].isdigit()
            items = []
            while i < len(lines) and re.match(r"(\d+\.|-) ", lines[i]) and lines[i][0].isdigit() == ordered:
                items.append("<li>%s</li>" % inline(lines[i].split(" ", 1)[1]))
                i += 1
            tag = "ol" if ordered else "ul"
            body.append("<%s>%s</%s>" % (tag, "".join(items), tag))
        else:
            paragraph = []
            while i < len(lines) and lines[i].strip() and not re.match(r"(#|\||    |\d+\. |- )", lines[i]):
                paragraph.append(lines[i].strip())
                i += 1
            body.append("<p>%s</p>" % inline(" ".join(paragraph)))
    page = "\n".join(body)
    ids = set(re.findall(r' id="([^"]+)"', page))
    for target in re.findall(r'href="#([^"]+)"', page):
        if target not in ids:
            raise ValueError("settings.md links to #%s, which no heading is" % target)
    return ("<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>%s</title>\n<link rel=\"icon\" href=\"data:,\">\n<link rel=\"stylesheet\" href=\"style.css\">\n"
            "</head>\n<body class=\"reference\">\n<p><a href=\"./\">Back to the programs</a></p>\n%s\n</body>\n</html>\n"
            % (html.escape(title), page))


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

    with open(os.path.join(REPO, "docs", "settings.md"), encoding="utf-8") as f:
        reference = settings_page(f.read(), "Settings and O.CNF")
    with open(os.path.join(args.out, "settings.html"), "w", encoding="utf-8") as f:
        f.write(reference)

    source = os.path.join(REPO, "web")
    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(source, name), os.path.join(args.out, name))
    with open(os.path.join(source, "index.html")) as f:
        page = f.read()
    page = page.replace("@VERSION@", version).replace("@JSDOS_VERSION@", jsdos_version)
    page = page.replace("@FREEDOS_PACKAGE@", make_dist.FreeDosPackage.lower() + ".zip")
    with open(os.path.join(args.out, "index.html"), "w") as f:
        f.write(page)
    print(f"make web: {args.out} (release {version}, js-dos {jsdos_version})")


if __name__ == "__main__":
    main()
