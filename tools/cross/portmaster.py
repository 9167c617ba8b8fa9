#!/usr/bin/env python3
"""The handheld package as PortMaster's submission repository takes it.

    portmaster.py check PORTDIR      the rules of its release build's check
    portmaster.py zip PORTDIR ZIP    the zip a player installs, made as its
                                     release build makes it

PORTDIR is a submission folder as the repository keeps its ports
(ports/<name>/): the launcher script, port.json, README.md, screenshot,
gameinfo.xml, an optional cover, and the port's own folder <name>/.

The rules are those of PortsMaster/PortMaster-New's tools/build_release.py
--do-check and tools/libs/util.py, written out here, with what the
repository's README asks of a new port (a screenshot of at least 640 x 480,
licences in <name>/licenses/, gameinfo.xml naming the script) and what a
port for both 32- and 64-bit ARM handhelds must hold: a game for each
architecture port.json names, and nothing for one it does not. The check
prints every error and warning and fails on either, as the release build's
--do-check does (status 255 on errors, 127 on warnings alone).
"""

import json
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zipfile
from pathlib import Path

README_FILE, SCREENSHOT_FILE, COVER_FILE, GAMEINFO_XML, PORT_JSON, PORT_SCRIPT, PORT_DIR, \
    GITIGNORE_FILE, UNKNOWN_FILE = range(9)

FILE_TYPE_RE = {
    r"^\.gitignore$": GITIGNORE_FILE,
    r"^readme\.md$": README_FILE,
    r"^screenshot\.(png|jpg)$": SCREENSHOT_FILE,
    r"^cover\.(?:[a-z0-9]+\.)?(png|jpg)$": COVER_FILE,
    r"^port\.json$": PORT_JSON,
    r"^gameinfo\.xml$": GAMEINFO_XML,
}

# What util.py's port_info_load keeps of port.json, with its defaults; the
# release build writes these alone into the zip's port.json.
ROOT_ATTRS = {'version': 2, 'name': None, 'items': None, 'items_opt': None, 'attr': {}}
ATTR_ATTRS = {
    'title': "", 'desc': "", 'inst': "", 'genres': [], 'porter': [], 'image': None,
    'rtr': False, 'exp': False, 'runtime': None, 'reqs': [], 'arch': [],
}
GENRES = ["action", "adventure", "arcade", "casino/card", "fps", "platformer", "puzzle",
          "racing", "rhythm", "rpg", "simulation", "sports", "strategy", "visual novel",
          "other"]
ARCHES = ["aarch64", "armhf", "x86_64"]
LARGEST_FILE = 90 * 1024 * 1024


def name_cleaner(text):
    temp = re.sub(r'[^a-zA-Z0-9 _\-\.]+', '', text.strip().lower())
    return re.sub(r'[ \.]+', '.', temp)


def file_type(path):
    if path.is_dir():
        return PORT_DIR
    for pattern, kind in FILE_TYPE_RE.items():
        if re.match(pattern, path.name, re.I):
            return kind
    if path.name.lower().endswith('.sh'):
        return PORT_SCRIPT
    return UNKNOWN_FILE


def port_info_load(info, warn):
    """port.json as the release build reads it: known fields only, defaults
    for the rest, bad items and genres dropped with a warning."""
    if isinstance(info.get('attr', {}).get('porter'), str):
        info['attr']['porter'] = [info['attr']['porter']]
    out = {k: info.get(k, v.copy() if isinstance(v, (dict, list)) else v)
           for k, v in ROOT_ATTRS.items()}
    out['attr'] = {k: info.get('attr', {}).get(k, v.copy() if isinstance(v, (dict, list)) else v)
                   for k, v in ATTR_ATTRS.items()}
    for key in ('items', 'items_opt'):
        if isinstance(out[key], list):
            kept = []
            for item in out[key]:
                if item == "" or item.startswith('/') or item.startswith('../') or '/../' in item:
                    warn(f"port_info['{key}'] contains bad name {item!r}")
                else:
                    kept.append(item)
            out[key] = kept
    if out['items_opt'] == []:
        out['items_opt'] = None
    if isinstance(out['attr'].get('genres'), list):
        genres = out['attr']['genres']
        out['attr']['genres'] = []
        for genre in genres:
            if genre.casefold() in GENRES:
                out['attr']['genres'].append(genre.casefold())
            else:
                warn(f"port_info['attr']['genres'] contains bad genre {genre}")
    if out['attr']['image'] is None:
        out['attr']['image'] = {}
    if out['attr']['runtime'] == "blank":
        out['attr']['runtime'] = None
    if out['attr']['rtr'] is not False and out['attr']['inst'] in ("", None):
        out['attr']['inst'] = "Ready to run."
    return out


def png_size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    if head[:8] != b'\x89PNG\r\n\x1a\n' or head[12:16] != b'IHDR':
        return None
    return struct.unpack('>II', head[16:24])


def check(port_dir):
    errors, warnings = [], []
    err, warn = errors.append, warnings.append
    name = port_dir.name
    if name != name_cleaner(name):
        err(f"Bad port directory name, recommended name: {name_cleaner(name)}")
    found = {}
    scripts, dirs = [], []
    for f in sorted(port_dir.iterdir()):
        if f.name in ('.', '..', '.git', '.DS_Store'):
            continue
        kind = file_type(f)
        found.setdefault(kind, []).append(f)
        if kind == UNKNOWN_FILE:
            warn(f"Unknown file: {f.name}")
        elif kind == PORT_SCRIPT:
            scripts.append(f.name)
        elif kind == PORT_DIR:
            dirs.append(f.name)
    for kind, what in ((README_FILE, "README.md"), (SCREENSHOT_FILE, "screenshot.{png|jpg}"),
                       (PORT_JSON, "port.json"), (PORT_SCRIPT, "Port Script"),
                       (PORT_DIR, "Port Directory"), (GAMEINFO_XML, "gameinfo.xml")):
        if kind not in found:
            err(f"Missing {what}.")
    if name not in dirs:
        err(f"No port directory named {name}. Main port directory needs to be named {name}")
    for d in dirs:
        if name_cleaner(d) != d:
            err(f"Bad port directory {d!r}, recommended name is {name_cleaner(d)!r}")
    for s in scripts:
        if not s[0].isupper():
            warn(f"The script {s} should begin with a capital letter (like 'Port Name.sh')")

    # port.json
    info = None
    if PORT_JSON in found:
        try:
            raw = json.loads(found[PORT_JSON][0].read_text())
            if not isinstance(raw, dict):
                raise ValueError("not an object")
        except ValueError as e:
            err(f"Unable to load port.json: {e}")
            raw = None
        if raw is not None:
            for key in ROOT_ATTRS:
                if key not in raw:
                    err(f"port.json has no {key!r}")
            for key in ATTR_ATTRS:
                if key not in raw.get('attr', {}):
                    err(f"port.json's attr has no {key!r}")
            info = port_info_load(raw, warn)
            attr = info['attr']
            if info['name'] != name + '.zip':
                err(f"Bad port name {info['name']!r}, recommended name is {name + '.zip'!r}")
            want_items = sorted(scripts + dirs)
            items = sorted(i.rstrip('/') for i in info['items'] or [])
            if items != want_items:
                err(f"port.json's items {info['items']} are not the port's script and folder "
                    f"{want_items}")
            for key in ('title', 'desc', 'inst'):
                if not isinstance(attr[key], str) or not attr[key].strip():
                    err(f"port.json's attr {key!r} is empty")
            if not attr['genres']:
                err("port.json names no genre")
            if not attr['porter'] or not all(isinstance(p, str) and p for p in attr['porter']):
                err("port.json names no porter")
            for key in ('rtr', 'exp'):
                if not isinstance(attr[key], bool):
                    err(f"port.json's attr {key!r} is not true or false")
            if attr['runtime'] not in (None, []) and not isinstance(attr['runtime'], (str, list)):
                err("port.json's runtime is neither null nor a runtime's name")
            if not isinstance(attr['reqs'], list):
                err("port.json's reqs is not a list")
            if not attr['arch'] or any(a not in ARCHES for a in attr['arch']):
                err(f"port.json's arch {attr['arch']} is not a list of {ARCHES}")

    # The screenshot, the cover and gameinfo.xml.
    for f in found.get(SCREENSHOT_FILE, []) + found.get(COVER_FILE, []):
        size = png_size(f) if f.suffix.lower() == '.png' else None
        if size is None:
            err(f"{f.name} is not a PNG image")
        elif f in found.get(SCREENSHOT_FILE, []) and (size[0] < 640 or size[1] < 480):
            err(f"{f.name} is {size[0]}x{size[1]}; a screenshot of at least 640x480 is asked")
    if GAMEINFO_XML in found:
        try:
            games = ET.parse(found[GAMEINFO_XML][0]).getroot()
            game = games.find('game')
            if games.tag != 'gameList' or game is None:
                raise ValueError("no <gameList><game>")
            path = (game.findtext('path') or '').strip()
            if path.removeprefix('./') not in scripts:
                err(f"gameinfo.xml's path {path!r} is not the port's script")
            if not (game.findtext('name') or '').strip():
                err("gameinfo.xml names no game")
            image = (game.findtext('image') or '').strip()
            shown = [f"./{name}/{f.name}" for f in
                     found.get(SCREENSHOT_FILE, []) + found.get(COVER_FILE, [])]
            if image and image not in shown:
                err(f"gameinfo.xml's image {image!r} is none of the zip's images {shown}")
        except (ET.ParseError, ValueError) as e:
            err(f"gameinfo.xml: {e}")

    # The port's own folder: licences, one game per architecture, no script.
    inner = port_dir / name
    if inner.is_dir():
        licenses = inner / 'licenses'
        if not licenses.is_dir() or not any(licenses.iterdir()):
            err(f"No licences in {name}/licenses/")
        if info is not None:
            for arch in ARCHES:
                games = [f.name for f in inner.iterdir() if f.is_file() and f.name.endswith('.' + arch)]
                if arch in info['attr']['arch'] and not games:
                    err(f"port.json names {arch}, but {name}/ holds no game for it")
                if arch not in info['attr']['arch'] and (games or (inner / f"libs.{arch}").exists()):
                    err(f"{name}/ holds files for {arch}, which port.json does not name")
        for f in inner.rglob('*'):
            if f.is_file() and f.name.lower().endswith('.sh'):
                warn(f"Script {f.relative_to(port_dir)} found in port directories, this can cause issues.")
    for f in port_dir.rglob('*'):
        if f.is_file() and f.stat().st_size > LARGEST_FILE:
            err(f"{f.relative_to(port_dir)} is larger than 90 MB")

    for e in errors:
        print(f"{name}: error: {e}")
    for w in warnings:
        print(f"{name}: warning: {w}")
    if errors:
        return 255
    if warnings:
        return 127
    print(f"{name}: the port passes the release build's checks "
          f"(scripts {scripts}, folders {dirs}, arch {info['attr']['arch']})")
    return 0


def make_zip(port_dir, zip_path):
    """build_port_zip of the release build: every file under the port's
    folder by its path there; the README, screenshot, cover, gameinfo.xml
    and port.json (the fields it knows, indented by four) moved into the
    port's own folder, the README as <name>.md; unknown files left out;
    entries in the order of their lower-case names, deflated at level 9."""
    name = port_dir.name
    entries = []
    for f in sorted(port_dir.rglob('*')):
        rel = f.relative_to(port_dir)
        if any(p in ('.git', '.DS_Store', '.gitignore') or p.startswith('._') for p in rel.parts):
            continue
        if not f.is_file():
            continue
        new = rel.as_posix()
        data = None
        if '/' not in new:
            kind = file_type(f)
            if kind in (SCREENSHOT_FILE, COVER_FILE):
                new = f"{name}/{new}"
            elif kind == README_FILE:
                new = f"{name}/{name}.md"
            elif kind == PORT_JSON:
                new = f"{name}/port.json"
                data = json.dumps(port_info_load(json.loads(f.read_text()), lambda w: None),
                                  indent=4)
            elif kind == GAMEINFO_XML:
                new = f"{name}/gameinfo.xml"
            elif kind == UNKNOWN_FILE:
                continue
        entries.append((f, new, data))
    entries.sort(key=lambda e: e[1].lower())
    with zipfile.ZipFile(zip_path, 'w', compression=zipfile.ZIP_DEFLATED, compresslevel=9) as zf:
        for f, new, data in entries:
            if data is None:
                zf.write(f, new)
            else:
                zf.writestr(new, data)
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == 'check':
        return check(Path(argv[2]))
    if len(argv) == 4 and argv[1] == 'zip':
        return make_zip(Path(argv[2]), Path(argv[3]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
