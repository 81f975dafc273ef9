"""The DOS images within their size budgets: a table of image and budget in bytes."""
import argparse
import os
import sys


def splash_stream_bytes():
    """The picture's run-length stream, as the build encodes it."""
    from tools.splash import draw_title
    from tools.splash import encode_splash
    return len(encode_splash.Encode(draw_title.DrawTitle()))


def font_data_bytes():
    """The glyph sets ODAMI.FNT stores, as the font layout sizes them."""
    from tools.fonts import font_layout
    return font_layout.FontDataSize


def budgets():
    return [
        ("SETUP.COM", 49152),
        ("ODAMI.FNT", font_data_bytes() + 1024),  # the font data and the code that copies it
        ("ICONPACK.COM", 3040 + 512),    # the icon block and the code that copies it
        ("SPLASH.COM", splash_stream_bytes() + 512),
        ("TUNE3.COM", 6202),
        ("MUSICBOX.COM", 6400),
    ]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dos-bin", required=True)
    args = parser.parse_args()
    over = 0
    for image, budget in budgets():
        size = os.path.getsize(os.path.join(args.dos_bin, image))
        verdict = "ok  " if size <= budget else "OVER"
        over += size > budget
        print(f"{verdict} {image:13} {size:6} of {budget:6} bytes ({budget - size:+d})")
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
