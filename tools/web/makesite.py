#!/usr/bin/env python3
"""Puts together the folder to publish: the page, its script, the program,
the sound effects, the music, the icons, the manifest and the service worker,
and nothing else.

    makesite.py SITE PROGRAM_DIR SOUNDS_DIR ICON_192 ICON_512

PROGRAM_DIR holds wirekeep.js, .wasm and .data (emscripten's output);
SOUNDS_DIR the music files; the icons are palette PNGs drawn by the
desktop icon's code, recompressed here (the node tool stores them plain).
"""
import hashlib
import json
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


def fill(template, marker, value):
    text = open(os.path.join(HERE, template)).read()
    for m, v in zip(marker, value):
        if m not in text:
            sys.exit('makesite.py: %s has no %s' % (template, m))
        text = text.replace(m, v)
    return text


def main():
    site, program, sounds, icon192, icon512 = sys.argv[1:6]
    if os.path.isdir(site):
        shutil.rmtree(site)
    os.makedirs(site)
    for name in ['wirekeep.js', 'wirekeep.wasm', 'wirekeep.data']:
        shutil.copyfile(os.path.join(program, name), os.path.join(site, name))
    for name in MUSIC:
        shutil.copyfile(os.path.join(sounds, name), os.path.join(site, name))
    recompress_png(icon192, os.path.join(site, 'icon-192.png'))
    recompress_png(icon512, os.path.join(site, 'icon-512.png'))

    sizes = {n: os.path.getsize(os.path.join(site, n))
             for n in ['wirekeep.js', 'wirekeep.wasm', 'wirekeep.data'] + MUSIC}
    with open(os.path.join(site, 'page.js'), 'w') as f:
        f.write(fill('page.js', ['/*@FILES@*/ { \'wirekeep.js\': 0, \'wirekeep.wasm\': 0, \'wirekeep.data\': 0 }',
                                 '/*@MUSIC@*/ []'],
                     [json.dumps(sizes), json.dumps(MUSIC)]))
    shutil.copyfile(os.path.join(HERE, 'shell.html'), os.path.join(site, 'wirekeep.html'))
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
                  {'src': 'icon-512.png', 'sizes': '512x512', 'type': 'image/png', 'purpose': 'any'}],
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
