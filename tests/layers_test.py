#!/usr/bin/env python3
"""Checks the include rules the map (docs/ARCHITECTURE.md) states, on the sources as they are:
core/ includes nothing else of ours, the platform interfaces only core/, only app/ includes app/,
x11/, wayland/ and gnome/ include none of one another, and no two folders include each other."""
import os
import re
import sys

src = os.path.join(sys.argv[1], 'src')
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def folder(path):
    parts = path.split('/')
    if parts[0] == 'platform' and len(parts) > 2:
        return 'platform/' + parts[1]
    return parts[0]


includes = []  # (file relative to src, included path)
for where, _, files in os.walk(src):
    for name in files:
        if name.endswith(('.h', '.cpp', '.in')):
            path = os.path.relpath(os.path.join(where, name), src)
            with open(os.path.join(where, name), errors='replace') as text:
                for line in text:
                    match = INCLUDE.match(line)
                    if match and os.path.exists(os.path.join(src, match.group(1))):
                        includes.append((path, match.group(1)))

faults = []
protocols = {'platform/x11', 'platform/wayland', 'platform/gnome'}
edges = set()
for path, included in includes:
    mine, theirs = folder(path), folder(included)
    if mine == theirs:
        continue
    edges.add((mine, theirs))
    if mine == 'core':
        faults.append(f'{path}: core/ includes {included}')
    if mine == 'platform' and theirs != 'core':
        faults.append(f'{path}: a platform interface includes {included}')
    if theirs == 'app':
        faults.append(f'{path}: only app/ includes app/, not {mine}/')
    if mine in protocols and theirs in protocols:
        faults.append(f'{path}: {mine}/ includes {theirs}/; only platform/linux/ chooses among them')
for mine, theirs in sorted(edges):
    if (theirs, mine) in edges and mine < theirs:
        faults.append(f'{mine}/ and {theirs}/ include each other')

print('\n'.join(faults) or f'{len(includes)} includes between {len(edges)} folder pairs keep the rules')
sys.exit(1 if faults else 0)
