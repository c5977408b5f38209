#!/usr/bin/env python3
"""The screensaver under the real daemon: korvelin installed into a folder of the test's own,
named in the `programs:` of a ~/.xscreensaver of the test's own, run by xscreensaver on a private
Xvfb as an ordinary user (the daemon runs no program as root), activated and deactivated at
random intervals. Activation shows the picture in the daemon's window; after every cycle no
korvelin process is left and no X client of its is held.

Usage: xscreensaver_daemon_test.py BUILD_DIR [CYCLES]
Exits 77 (skipped) when xscreensaver or Xvfb is not installed.
"""

import os
import pwd
import random
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
# Deadlines that only stop a hung run; the figures printed are the measurements.
START_DEADLINE = 120.0
GONE_DEADLINE = 30.0
SCREEN = (1024, 768)


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    raise AssertionError(f"{what}: not within {seconds} s")


class Host:
    """Xvfb, the daemon as an ordinary user, and the installed program."""

    def __init__(self, build, work):
        self.work = work
        self.prefix = os.path.join(work, "prefix")
        subprocess.run(["cmake", "--install", build, "--prefix", self.prefix],
                       check=True, stdout=subprocess.DEVNULL)
        self.program = os.path.realpath(os.path.join(self.prefix, "bin", "korvelin"))
        self.home = os.path.join(work, "home")
        os.makedirs(self.home)
        with open(os.path.join(self.home, ".xscreensaver"), "w") as settings:
            settings.write("mode: one\nselected: 0\nlock: False\nfade: False\nunfade: False\n"
                           "splash: False\ntimeout: 0:30:00\ncycle: 0:30:00\n"
                           f'programs: "KORVELIN" {self.program} --root \\n\n')
        self.user = [] if os.geteuid() != 0 else self.ordinary_user()
        self.xvfb = None
        self.daemon = None

    def ordinary_user(self):
        nobody = pwd.getpwnam("nobody")
        for path in (self.work, self.home, os.path.join(self.home, ".xscreensaver")):
            os.chown(path, nobody.pw_uid, nobody.pw_gid)
        # The installed program and the folders above it must be the user's to run.
        for folder in (os.path.dirname(self.work), self.work):
            os.chmod(folder, os.stat(folder).st_mode | 0o755)
        return ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                "--clear-groups", "--"]

    def start(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
             "-nolisten", "tcp"], pass_fds=[write], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as number:
            self.display = ":" + number.readline().strip()
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                    "DISPLAY": self.display}
        self.log = open(os.path.join(self.work, "daemon.log"), "w")
        self.daemon = subprocess.Popen(self.user + ["xscreensaver", "-no-splash", "-verbose"],
                                       cwd=self.home, env=self.env, stdout=self.log,
                                       stderr=subprocess.STDOUT)
        wait_for(lambda: self.command("-version", check=False) == 0, START_DEADLINE,
                 "the daemon answering")

    def command(self, verb, check=True):
        status = subprocess.run(self.user + ["xscreensaver-command", verb], env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        if check and status != 0:
            raise AssertionError(f"xscreensaver-command {verb} failed with {status}")
        return status

    def shows(self):
        """The pids of the installed korvelin that are running."""
        pids = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                if os.path.realpath(f"/proc/{entry}/exe") == self.program:
                    with open(f"/proc/{entry}/stat") as stat:
                        if stat.read().rsplit(")", 1)[1].split()[0] != "Z":
                            pids.append(int(entry))
            except OSError:
                pass
        return pids

    def x_clients(self):
        """The X server's open sockets: its clients, and the sockets it listens on."""
        count = 0
        for fd in os.listdir(f"/proc/{self.xvfb.pid}/fd"):
            try:
                count += os.readlink(f"/proc/{self.xvfb.pid}/fd/{fd}").startswith("socket:")
            except OSError:
                pass
        return count

    def screenshot(self):
        """The root window as 8-bit RGB bytes, which the daemon's window covers."""
        return subprocess.run(["import", "-display", self.display, "-window", "root",
                               "-depth", "8", "rgb:-"], check=True,
                              stdout=subprocess.PIPE).stdout

    def stop(self):
        for process in (self.daemon, self.xvfb):
            if process is not None and process.poll() is None:
                process.terminate()
                process.wait(timeout=10)


def sample_colours(build):
    """The sample picture's colours as the screen shows them, 8 bits a channel."""
    with open(os.path.join(build, "show", "KORVELIN.PAL"), "rb") as palette:
        dac = palette.read(768)
    widen = [round(255 * v / 63) for v in range(64)]
    return {bytes(widen[v] for v in dac[i:i + 3]) for i in range(0, 768, 3)}


def picture_shown(host, colours):
    """Most of the screen is lit, in the sample's own colours (the edges of the enlarged
    pixels, blended by the smooth scale, are the rest)."""
    shot = host.screenshot()
    pixels = [shot[i:i + 3] for i in range(0, len(shot), 3 * 7)]
    lit = sum(p != b"\0\0\0" for p in pixels)
    own = sum(p in colours for p in pixels)
    return lit > 0.9 * len(pixels) and own > 0.8 * len(pixels)


def main():
    build = os.path.abspath(sys.argv[1])
    cycles = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    for tool in ("xscreensaver", "xscreensaver-command", "Xvfb", "import"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed")
            return SKIPPED
    seed = int(os.environ.get("KORVELIN_TEST_SEED", time.time_ns() % 1000000))
    print(f"random intervals from seed {seed} (KORVELIN_TEST_SEED repeats them)")
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="korvelin-daemon-")
    host = Host(build, work)
    try:
        host.start()
        idle_clients = host.x_clients()
        colours = sample_colours(build)

        host.command("-activate")
        wait_for(host.shows, START_DEADLINE, "korvelin started by the daemon")
        wait_for(lambda: picture_shown(host, colours), START_DEADLINE,
                 "the sample picture in the daemon's window")

        times = []
        for cycle in range(cycles + 1):
            if cycle > 0:
                host.command("-activate")
                wait_for(host.shows, START_DEADLINE, f"cycle {cycle}: korvelin started")
                time.sleep(rng.uniform(0.0, 3.0))
            deactivated = time.monotonic()
            host.command("-deactivate")
            wait_for(lambda: not host.shows(), GONE_DEADLINE,
                     f"cycle {cycle}: korvelin gone after the deactivation")
            times.append(time.monotonic() - deactivated)
            time.sleep(rng.uniform(0.05, 1.0))
        wait_for(lambda: host.x_clients() == idle_clients, GONE_DEADLINE,
                 f"the X clients back to the {idle_clients} sockets of the idle daemon")
        times.sort()
        print(f"{len(times)} deactivations, from the request to the daemon to korvelin gone: "
              f"median {times[len(times) // 2]:.3f} s, largest {times[-1]:.3f} s")
        return 0
    except AssertionError as failure:
        print(f"FAILED: {failure}")
        with open(os.path.join(work, "daemon.log")) as log:
            print("the daemon's log ends:\n" + "".join(log.readlines()[-30:]))
        return 1
    finally:
        host.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
