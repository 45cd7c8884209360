#!/usr/bin/env python3
"""What asking the location service costs a quiet Duskwell: its wake-ups per second (context
switches of all its threads, from /proc) over N seconds (default 60) after a settling spell,
with a sunset-to-sunrise schedule at a typed place (the service is never asked) and at the
system's place (GeoClue asked, followed through its bus name and LocationUpdated). A private
dbus-daemon stands for the system bus and a small stand-in answers at GeoClue's name, as
GeoClue 2 does for an allowed client.

Usage: location_bench.py DUSKWELL XHELPER [SECONDS]
       location_bench.py serve ADDRESS LOG   (the stand-in itself)
"""
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))


def serve(address, log_path):
    import dbus
    import dbus.mainloop.glib
    import dbus.service
    from gi.repository import GLib

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(address)
    log = open(log_path, "a", buffering=1)
    root = "/org/freedesktop/GeoClue2"
    client_path = root + "/Client/1"
    location_path = root + "/Location/1"

    class Manager(dbus.service.Object):
        @dbus.service.method("org.freedesktop.GeoClue2.Manager", out_signature="o")
        def GetClient(self):
            log.write("GetClient\n")
            return dbus.ObjectPath(client_path)

    class Client(dbus.service.Object):
        @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ssv")
        def Set(self, interface, name, value):
            log.write("Set %s %s\n" % (name, value))

        @dbus.service.method("org.freedesktop.GeoClue2.Client")
        def Start(self):
            log.write("Start\n")
            GLib.idle_add(lambda: self.LocationUpdated(dbus.ObjectPath("/"),
                                                       dbus.ObjectPath(location_path)) and False)

        @dbus.service.method("org.freedesktop.GeoClue2.Client")
        def Stop(self):
            log.write("Stop\n")

        @dbus.service.signal("org.freedesktop.GeoClue2.Client", signature="oo")
        def LocationUpdated(self, old, new):
            pass

    class Location(dbus.service.Object):
        @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="s",
                             out_signature="a{sv}")
        def GetAll(self, interface):
            log.write("GetAll\n")
            return {"Latitude": dbus.Double(51.34), "Longitude": dbus.Double(12.37),
                    "Accuracy": dbus.Double(15000.0)}

    objects = [Manager(bus, root + "/Manager"), Client(bus, client_path),
               Location(bus, location_path)]
    name = dbus.service.BusName("org.freedesktop.GeoClue2", bus)
    log.write("ready\n")
    GLib.MainLoop().run()
    del objects, name


def wakeups(pid):
    """Context switches of every thread of the process so far."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/status" % (pid, task)) as status:
            for line in status:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    total += int(line.split()[1])
    return total


def measure(duskwell, xhelper, seconds, schedule):
    from harness import Session
    session = Session(duskwell, xhelper)
    daemon = None
    try:
        daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                                  stdout=subprocess.PIPE, text=True)
        address = daemon.stdout.readline().strip()
        log = session.path("geoclue.log")
        # The system's own Python, where Debian's python3-dbus is.
        python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
        session.start([python, os.path.abspath(__file__), "serve", address, log])
        end = time.monotonic() + 10
        while not (os.path.exists(log) and "ready" in open(log).read()):
            if time.monotonic() > end:
                return "the stand-in did not start"
            time.sleep(0.1)
        with open(os.path.join(session.path("config"), "duskwell.txt"), "w") as f:
            f.write("#Schedule %s\n" % schedule)
        app = session.start_duskwell(env=dict(session.env, DBUS_SYSTEM_BUS_ADDRESS=address))
        time.sleep(5)  # start-up, and the service's answer
        before = wakeups(app.pid)
        time.sleep(seconds)
        after = wakeups(app.pid)
        asked = [line.strip() for line in open(log) if line.strip() != "ready"]
        return "%.2f wake-ups/s (%d in %d s); the service was asked: %s" % (
            (after - before) / seconds, after - before, seconds, ", ".join(asked) or "nothing")
    finally:
        session.close()
        if daemon:
            daemon.terminate()
            daemon.wait()


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "serve":
        serve(sys.argv[2], sys.argv[3])
        return 0
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    seconds = int(sys.argv[3]) if len(sys.argv) == 4 else 60
    for name, schedule in (("typed place", "Sun 52.52,13.40"), ("system's place", "Sun")):
        print("%s: %s" % (name, measure(sys.argv[1], sys.argv[2], seconds, schedule)),
              flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
