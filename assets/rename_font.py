"""Gives a font file a family name of its own (name table: family, full name,
PostScript name), so that a cut-down copy shipped with the program is never confused
with the whole font of the same name that the system may also have installed.
Usage: rename_font.py IN OUT FAMILY"""
import sys

from fontTools.ttLib import TTFont

source, target, family = sys.argv[1:4]
font = TTFont(source)
names = font["name"]
for record in list(names.names):
    if record.nameID in (1, 4, 16):
        names.setName(family, record.nameID, record.platformID, record.platEncID, record.langID)
    elif record.nameID == 6:
        names.setName(family.replace(" ", "") + "-Regular", 6, record.platformID, record.platEncID, record.langID)
font.save(target)
