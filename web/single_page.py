"""Writes the page as one file that works opened from the disk: the style
sheets and scripts of index.html inlined, and the module beside them as
base64, which the page's script hands to the module instead of fetching it.
The licences of the program and of the terminal widget stand at its top.

    single_page.py SITE OUTPUT LICENSE...
"""

import base64
import os
import re
import sys

site, output = sys.argv[1:3]
licences = sys.argv[3:]


def read(name):
    with open(os.path.join(site, name), encoding="utf-8") as source:
        text = source.read()
    # Inlined text must not end its own element early.
    if re.search(r"</(script|style)", text, re.IGNORECASE):
        sys.exit("%s holds an end tag that would end its element" % name)
    return text


with open(os.path.join(site, "index.html"), encoding="utf-8") as source:
    page = source.read()
with open(os.path.join(site, "interval-halving.wasm"), "rb") as source:
    module = base64.b64encode(source.read()).decode("ascii")

page, styles = re.subn(
    r'<link rel="stylesheet" href="([^"]+)">',
    lambda match: "<style>\n%s</style>" % read(match.group(1)), page)
page, scripts = re.subn(
    r'<script src="([^"]+)"></script>',
    lambda match: "<script>\n%s</script>" % read(match.group(1)), page)
if styles != 2 or scripts != 3:
    sys.exit("index.html has not the two style sheets and three scripts "
             "expected")
page = page.replace(
    "<script>", '<script id="module" type="application/octet-stream">\n%s\n'
    "</script>\n<script>" % module, 1)

notices = []
for name in licences:
    with open(name, encoding="utf-8") as source:
        notice = source.read().strip()
    if "--" in notice:
        sys.exit("%s cannot stand in an HTML comment" % name)
    notices.append("<!--\n%s\n-->\n" % notice)
doctype = "<!doctype html>\n"
if not page.startswith(doctype):
    sys.exit("index.html does not begin with its doctype")
page = doctype + "".join(notices) + page[len(doctype):]

with open(output, "w", encoding="utf-8") as out:
    out.write(page)
