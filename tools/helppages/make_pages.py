#!/usr/bin/env python3
"""Writes the help pages of both languages into workspace/Help from
pages_en.py and pages_pt.py, with the same frame around every page.
Run it after editing a page: python3 tools/helppages/make_pages.py

The pictures of each language (workspace/Help/<language>/images) show the
program in that language; take them again after a change to the windows:
  cmake --build build --target velmora-help-pictures
  xvfb-run -a -s "-screen 0 1280x1024x24" build/tools/helppages/velmora-help-pictures \
      build/bin English workspace/Help/English/images   (and Portugues)"""
import html
import importlib
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
HELP = HERE.parents[1] / "workspace" / "Help"
STYLE = """
body { font-family: 'DejaVu Sans', sans-serif; font-size: 10pt; color: #1a1a40; }
h1 { color: #6a1b9a; font-size: 16pt; margin-bottom: 4px; }
h2 { color: #2f5db8; font-size: 12pt; margin-top: 14px; margin-bottom: 2px; }
a { color: #2f5db8; }
th { background-color: #4275d6; color: white; text-align: left; }
td { vertical-align: top; }
p.nav { font-size: 9pt; color: #6a6a8a; }
p.footer { font-size: 8pt; color: #8a8aa8; margin-top: 18px; }
"""


def frame(lang, title, body, contents_link, footer, with_nav=True):
    nav = f'<p class="nav"><a href="index.html">{html.escape(contents_link)}</a> &gt; {html.escape(title)}</p>\n' if with_nav else ""
    return (f'<!DOCTYPE html>\n<html lang="{lang}">\n<head>\n<meta charset="utf-8">\n'
            f"<title>{html.escape(title)}</title>\n<style>{STYLE}</style>\n</head>\n<body>\n"
            f"{nav}<h1>{html.escape(title)}</h1>\n{body.strip()}\n"
            f'<p class="footer">{html.escape(footer)}</p>\n</body>\n</html>\n')


def tables(body):
    return body.replace("<table>", '<table border="1" cellspacing="0" cellpadding="4" width="100%">')


def write(module_name, folder, lang):
    m = importlib.import_module(module_name)
    out = HELP / folder
    out.mkdir(parents=True, exist_ok=True)
    titles = {}
    for name, title, body in m.PAGES:
        titles[name] = title
        (out / name).write_text(frame(lang, title, tables(body), m.CONTENTS_LINK, m.FOOTER), encoding="utf-8")
    parts = [f"<p>{html.escape(m.CONTENTS_INTRO)}</p>"]
    for heading, names in m.GROUPS:
        parts.append(f"<h2>{html.escape(heading)}</h2>\n<ul>")
        parts.extend(f'<li><a href="{n}">{html.escape(titles[n])}</a></li>' for n in names)
        parts.append("</ul>")
    (out / "index.html").write_text(
        frame(lang, m.CONTENTS_TITLE, "\n".join(parts), m.CONTENTS_LINK, m.FOOTER, with_nav=False), encoding="utf-8")


sys.path.insert(0, str(HERE))
write("pages_en", "English", "en")
write("pages_pt", "Portugues", "pt-BR")
