#!/usr/bin/env python3
"""Runs the real `duskwell --sun` as a user would, with no Duskwell running and no display: the
place, where it comes from, and today's sunrise and sunset on the user's clock, checked against
an independent sunrise equation; exit 1 and a message when there is no location.

Usage: sun_e2e.py DUSKWELL. Exits 0 on success; prints what it saw otherwise.
"""
import datetime
import math
import os
import re
import subprocess
import sys
import tempfile
import zoneinfo

DEGREE = "\u00b0"


def sun_times(latitude, longitude, day):
    """Sunrise and sunset (UTC datetimes) of a date by the textbook sunrise equation, which is
    not the one Duskwell uses; good to a minute or two away from the poles."""
    j2000 = datetime.datetime(2000, 1, 1, 12, tzinfo=datetime.timezone.utc)
    noon = datetime.datetime(day.year, day.month, day.day, 12, tzinfo=datetime.timezone.utc)
    n = round((noon - j2000).total_seconds() / 86400)
    mean_noon = n - longitude / 360.0
    m = math.radians((357.5291 + 0.98560028 * mean_noon) % 360)
    c = 1.9148 * math.sin(m) + 0.02 * math.sin(2 * m) + 0.0003 * math.sin(3 * m)
    ecliptic = math.radians((math.degrees(m) + c + 180 + 102.9372) % 360)
    transit = mean_noon + 0.0053 * math.sin(m) - 0.0069 * math.sin(2 * ecliptic)
    declination = math.asin(math.sin(ecliptic) * math.sin(math.radians(23.4397)))
    phi = math.radians(latitude)
    cos_w = (math.sin(math.radians(-0.833)) - math.sin(phi) * math.sin(declination)) / \
        (math.cos(phi) * math.cos(declination))
    w = math.degrees(math.acos(cos_w)) / 360.0
    return (j2000 + datetime.timedelta(days=transit - w),
            j2000 + datetime.timedelta(days=transit + w))


def minutes(text):
    hours, mins = text.split(":")
    return int(hours) * 60 + int(mins)


# (name, TZ, settings file or None, expected first line, place for the times, zone for them)
CASES = [
    ("the zone's place", "Europe/Berlin", None,
     f"From your time zone, Europe/Berlin: 52.5{DEGREE} N, 13.4{DEGREE} E",
     (52.5, 13 + 22 / 60), "Europe/Berlin"),
    ("a zone's other name", ":US/Eastern", None,
     f"From your time zone, US/Eastern: 40.7{DEGREE} N, 74.0{DEGREE} W",
     (40 + 42 / 60 + 51 / 3600, -(74 + 23 / 3600)), "America/New_York"),
    ("a quarter-hour offset", "Pacific/Chatham", None,
     f"From your time zone, Pacific/Chatham: 44.0{DEGREE} S, 176.6{DEGREE} W",
     (-(43 + 57 / 60), -(176 + 33 / 60)), "Pacific/Chatham"),
    ("a typed place wins", "Asia/Kolkata", "#Schedule Sun 48.14,11.58\n",
     f"Typed by you: 48.1{DEGREE} N, 11.6{DEGREE} E", (48.14, 11.58), "Asia/Kolkata"),
]


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    failures = []

    def run(tz, settings):
        with tempfile.TemporaryDirectory() as home:
            config = os.path.join(home, "config")
            os.makedirs(config)
            if settings is not None:
                with open(os.path.join(config, "duskwell.txt"), "w") as f:
                    f.write(settings)
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TZDIR")}
            env.update(HOME=home, XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=home, TZ=tz)
            return subprocess.run([sys.argv[1], "--sun"], env=env, capture_output=True,
                                  text=True, timeout=30)

    for name, tz, settings, first, place, zone in CASES:
        # Debian 13 keeps the old names' files in tzdata-legacy: without them the C library
        # cannot read the zone, though its tables still place it.
        if not os.path.exists(os.path.join("/usr/share/zoneinfo", tz.lstrip(":"))):
            print(f"SKIP {name}: no zone file for {tz}")
            continue
        result = run(tz, settings)
        lines = result.stdout.splitlines()
        if result.returncode != 0 or not lines or lines[0] != first:
            failures.append(f"{name}: exit {result.returncode}, out {result.stdout!r}, "
                            f"err {result.stderr!r}")
            continue
        found = re.fullmatch(r"Today: sunrise (\d\d:\d\d), sunset (\d\d:\d\d)\.", lines[1])
        if not found:
            failures.append(f"{name}: second line {lines[1]!r}")
            continue
        local = zoneinfo.ZoneInfo(zone)
        today = datetime.datetime.now(local).date()
        rise, set_ = sun_times(place[0], place[1], today)
        for word, shown, expected in (("sunrise", found.group(1), rise),
                                      ("sunset", found.group(2), set_)):
            wanted = expected.astimezone(local)
            if abs(minutes(shown) - (wanted.hour * 60 + wanted.minute)) > 3:
                failures.append(f"{name}: {word} {shown}, expected about "
                                f"{wanted:%H:%M}")

    # A zone with no place and nothing typed: said plainly, exit 1.
    result = run("UTC", None)
    if result.returncode != 1 or result.stdout or \
            not result.stderr.startswith("duskwell: No location"):
        failures.append(f"UTC: exit {result.returncode}, out {result.stdout!r}, "
                        f"err {result.stderr!r}")

    if failures:
        print("FAIL " + "; ".join(failures))
        return 1
    print("PASS sun")
    return 0


if __name__ == "__main__":
    sys.exit(main())
