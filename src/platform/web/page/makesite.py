#!/usr/bin/env python3
"""Puts together the folder to publish: the page, its script, the program,
the sound effects, the music, the icons, the manifest and the service worker,
and nothing else.

    makesite.py SITE PROGRAM_DIR SOUNDS_DIR ICON_192 ICON_512 ICON_SMALL

PROGRAM_DIR holds wirekeep.js, .wasm and .data (emscripten's output);
SOUNDS_DIR the music files; the icons are palette PNGs drawn by the
desktop icon's code, recompressed here (the node tool stores them plain).
ICON_SMALL, drawn at 320 pixels, becomes the maskable icon: centred on
512 x 512 of the icon's black, so that all but its frame's corners lie inside the
circle a phone may cut the icon to.
"""
import hashlib
import json
import re
import os
import shutil
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
MUSIC = ['MainControl.ogg', 'DataSmasher.ogg', 'Defense.ogg']


def png_chunks(data):
    pos = 8
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + n]
        pos += 12 + n


def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))


def recompress_png(src, dst):
    data = open(src, 'rb').read()
    out, idat = [data[:8]], b''
    for kind, body in png_chunks(data):
        if kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            out.append(chunk(b'IDAT', zlib.compress(zlib.decompress(idat), 9)))
            out.append(chunk(kind, body))
        else:
            out.append(chunk(kind, body))
    open(dst, 'wb').write(b''.join(out))


def unfilter(raw, width, height):
    """The rows of an 8-bit palette PNG's image data, its filters undone."""
    rows, prev, pos = [], bytearray(width), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + width])
        pos += 1 + width
        for i in range(width):
            a = line[i - 1] if i else 0
            b, c = prev[i], (prev[i - 1] if i else 0)
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return rows


def maskable_png(src, dst, size):
    """src centred on a square of size pixels of palette index 0 (black)."""
    data = open(src, 'rb').read()
    head, plte, idat = None, None, b''
    for kind, body in png_chunks(data):
        if kind == b'IHDR':
            head = body
        elif kind == b'PLTE':
            plte = body
        elif kind == b'IDAT':
            idat += body
    w, h, depth, colour = struct.unpack('>IIBB', head[:10])
    if depth != 8 or colour != 3 or w > size or h > size:
        sys.exit('makesite.py: %s is not an 8-bit palette icon of at most %d pixels' % (src, size))
    if plte[:3] != b'\0\0\0':
        sys.exit('makesite.py: %s: palette entry 0 is not black' % src)
    rows = unfilter(zlib.decompress(idat), w, h)
    x0, y0 = (size - w) // 2, (size - h) // 2
    raw = bytearray()
    for y in range(size):
        line = bytearray(size)
        if y0 <= y < y0 + h:
            line[x0:x0 + w] = rows[y - y0]
        raw += b'\0' + line
    out = [data[:8], chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 3, 0, 0, 0)),
           chunk(b'PLTE', plte), chunk(b'IDAT', zlib.compress(bytes(raw), 9)), chunk(b'IEND', b'')]
    open(dst, 'wb').write(b''.join(out))


def fill(template, marker, value):
    text = open(os.path.join(HERE, template)).read()
    for m, v in zip(marker, value):
        if m not in text:
            sys.exit('makesite.py: %s has no %s' % (template, m))
        text = text.replace(m, v)
    return text


def compact(text, html=False):
    """The page's own text as published: without its comment lines and
    indentation, which gzip leaves a good part of (the first frame waits for
    these bytes). Only whole lines go, so nothing inside a string changes."""
    if html:
        text = re.sub(r'(?s)/\*.*?\*/', '', text)
    lines = []
    for line in text.split('\n'):
        line = line.strip()
        if line and not (not html and line.startswith('//')):
            lines.append(line)
    return '\n'.join(lines) + '\n'


def main():
    site, program, sounds, icon192, icon512, iconsmall = sys.argv[1:7]
    if os.path.isdir(site):
        shutil.rmtree(site)
    os.makedirs(site)
    for name in ['wirekeep.js', 'wirekeep.wasm', 'wirekeep.data']:
        shutil.copyfile(os.path.join(program, name), os.path.join(site, name))
    for name in MUSIC:
        shutil.copyfile(os.path.join(sounds, name), os.path.join(site, name))
    recompress_png(icon192, os.path.join(site, 'icon-192.png'))
    recompress_png(icon512, os.path.join(site, 'icon-512.png'))
    maskable_png(iconsmall, os.path.join(site, 'icon-maskable.png'), 512)

    sizes = {n: os.path.getsize(os.path.join(site, n))
             for n in ['wirekeep.js', 'wirekeep.wasm', 'wirekeep.data'] + MUSIC}
    with open(os.path.join(site, 'page.js'), 'w') as f:
        f.write(compact(fill('page.js', ['/*@FILES@*/ { \'wirekeep.js\': 0, \'wirekeep.wasm\': 0, \'wirekeep.data\': 0 }',
                                 '/*@MUSIC@*/ []'],
                     [json.dumps(sizes), json.dumps(MUSIC)])))
    with open(os.path.join(site, 'wirekeep.html'), 'w') as f:
        f.write(compact(open(os.path.join(HERE, 'shell.html')).read(), html=True))
    with open(os.path.join(site, 'index.html'), 'w') as f:
        f.write('<!doctype html><meta charset="utf-8"><title>Wirekeep</title>'
                '<meta http-equiv="refresh" content="0; url=wirekeep.html">'
                '<a href="wirekeep.html">Wirekeep</a>\n')
    manifest = {
        'name': 'Wirekeep', 'short_name': 'Wirekeep',
        'description': 'A tower-defence game in wireframe 3D.',
        'start_url': 'wirekeep.html', 'scope': './', 'display': 'fullscreen',
        'orientation': 'landscape', 'background_color': '#000000', 'theme_color': '#000000',
        'icons': [{'src': 'icon-192.png', 'sizes': '192x192', 'type': 'image/png'},
                  {'src': 'icon-512.png', 'sizes': '512x512', 'type': 'image/png', 'purpose': 'any'},
                  {'src': 'icon-maskable.png', 'sizes': '512x512', 'type': 'image/png',
                   'purpose': 'maskable'}],
    }
    with open(os.path.join(site, 'wirekeep.webmanifest'), 'w') as f:
        json.dump(manifest, f, indent=1)
        f.write('\n')

    # The worker keeps every other file; its version is their digest.
    files = sorted(os.listdir(site))
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b'\0' + open(os.path.join(site, name), 'rb').read())
    with open(os.path.join(site, 'sw.js'), 'w') as f:
        f.write(fill('sw.js', ['@VERSION@', '/*@LIST@*/ []'],
                     [digest.hexdigest()[:16], json.dumps(['./'] + files)]))


main()
