#!/usr/bin/env python3
"""The Windows programs under Wine, held against the native ones: the same show, the same
recordings and the same converted pictures, byte for byte; UTF-8 names, drive letters and
backslashes; a video through the encoder on PATH (a stand-in for ffmpeg that keeps the frames
it is given, fake_encoder.c, built for both); a run's outputs placed all or none; Ctrl+C (Wine gives the program a console
control event for SIGINT) ends a run with nothing placed.

    python3 tests/windows/wine_test.py NATIVE_BUILD WINDOWS_BUILD

Wine runs in a prefix of its own in a temporary folder, on an Xvfb display of its own."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

NATIVE = WINDOWS = ""
CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus",
                      "picture_reader")
DEADLINE = 300  # seconds for any one program; only a hung one meets it
WINE = shutil.which("wine64") or "/usr/lib/wine/wine64"
environment = {}
xvfb = None
scratch = None


def setUpModule():
    global xvfb, scratch
    scratch = tempfile.mkdtemp(prefix="korvelin-wine-")
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24"],
                            pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as display:
        number = display.readline().strip()
    environment.update(os.environ, WINEPREFIX=os.path.join(scratch, "prefix"), WINEDEBUG="-all",
                       DISPLAY=":" + number)
    subprocess.run([WINE, "wineboot", "-i"], env=environment, timeout=DEADLINE,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # A photo of some size, drawn by ffmpeg's test source, beside the small ones of the corpus.
    subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
                    "testsrc2=size=800x600", "-frames:v", "1",
                    os.path.join(scratch, "test-card.jpg")], check=True, timeout=DEADLINE)
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_encoder.c")
    for system, compiler, end in (("linux", "cc", ""),
                                  ("windows", "x86_64-w64-mingw32-gcc-posix", ".exe")):
        folder = os.path.join(scratch, "encoder", system)
        os.makedirs(folder)
        for name in ("ffmpeg", "ffprobe"):
            subprocess.run([compiler, "-O2", "-static", "-o", os.path.join(folder, name + end),
                            source], check=True, timeout=DEADLINE)


def tearDownModule():
    subprocess.run(["wineserver", "-k"], env=environment, timeout=DEADLINE)
    xvfb.terminate()
    xvfb.wait(timeout=DEADLINE)
    shutil.rmtree(scratch, ignore_errors=True)


def Run(command, folder, encoder=False):
    env = dict(environment)
    if encoder:
        # The stand-in first on each system's PATH (Wine adds WINEPATH to Windows' own).
        env["PATH"] = os.path.join(scratch, "encoder", "linux") + ":" + env["PATH"]
        env["WINEPATH"] = WindowsPath(os.path.join(scratch, "encoder", "windows"))
    return subprocess.run(command, cwd=folder, env=env, capture_output=True, timeout=DEADLINE)


def Native(program, *arguments, folder, encoder=False):
    path = {"korvelin": "korvelin",
            "korvelin-convert": "programs/korvelin-convert/korvelin-convert",
            "korvelin-shot": "programs/korvelin-shot/korvelin-shot"}[program]
    return Run([os.path.join(NATIVE, path), *arguments], folder, encoder)


def OnWindows(program, *arguments, folder, encoder=False):
    return Run([WINE, os.path.join(WINDOWS, program + ".exe"), *arguments], folder, encoder)


def WindowsPath(path):
    """The path as Windows names it, on Wine's drive Z: (the root), with backslashes."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def Folders(test):
    native = tempfile.mkdtemp(dir=scratch)
    windows = tempfile.mkdtemp(dir=scratch)
    test.addCleanup(shutil.rmtree, native, True)
    test.addCleanup(shutil.rmtree, windows, True)
    return native, windows


def Read(path):
    with open(path, "rb") as file:
        return file.read()


class SameAsNative(unittest.TestCase):
    def AssertSameRun(self, program, arguments, outputs, encoder=False):
        native, windows = Folders(self)
        on_linux = Native(program, *arguments(native), folder=native, encoder=encoder)
        on_windows = OnWindows(program, *arguments(windows), folder=windows, encoder=encoder)
        self.assertEqual(on_windows.returncode, on_linux.returncode, on_windows.stderr)
        self.assertEqual(on_windows.stdout, on_linux.stdout)
        # No file the user did not name, and each one named the same as natively.
        self.assertEqual(sorted(os.listdir(windows)), sorted(outputs))
        self.assertEqual(sorted(os.listdir(native)), sorted(outputs))
        for name in outputs:
            self.assertEqual(Read(os.path.join(windows, name)), Read(os.path.join(native, name)),
                             f"{program} {name}")
        return on_windows

    def test_headless_show(self):
        photo = os.path.join(CORPUS, "exif.jpg")
        card = os.path.join(scratch, "test-card.jpg")
        photos = os.path.join(scratch, "photos")
        os.makedirs(photos, exist_ok=True)
        for name in ("small.png", "small.gif", "animated.webp"):
            shutil.copy(os.path.join(CORPUS, name), photos)
        cases = [
            (["--sample", "--key-at", "1044"], 0),
            (["--picture", card, "--key-at", "900"], 0),
            (["--picture", photo, "--fit", "contain", "--dither", "0", "--key-at", "700"], 0),
            (["--picture", photos, "--turns", "1", "--max-retraces", "9000"], 3),
        ]
        for show, code in cases:
            with self.subTest(show=show):
                run = self.AssertSameRun("korvelin", lambda _: show + ["--headless", "--capture", "show.raw"],
                                         ["show.raw"])
                self.assertEqual(run.returncode, code)

    def test_recordings(self):
        for name in ("show.gif", "show.webp"):
            with self.subTest(recording=name):
                self.AssertSameRun(
                    "korvelin", lambda _: ["--sample", "--headless", "--key-at", "700",
                                           "--record", name], [name])

    def test_video_through_the_encoder_on_path(self):
        # The frames as sent, the encoder's arguments quoted through a name with a space.
        self.AssertSameRun("korvelin", lambda _: ["--sample", "--headless", "--max-retraces",
                                                  "40", "--record", "the show.mp4"],
                           ["the show.mp4"], encoder=True)

    def test_no_encoder(self):
        _, windows = Folders(self)
        run = OnWindows("korvelin", "--sample", "--headless", "--key-at", "300", "--record",
                        "show.mp4", folder=windows)
        self.assertEqual(run.returncode, 4)
        self.assertIn(b"korvelin: cannot record show.mp4: the ffmpeg program was not found",
                      run.stderr)
        self.assertEqual(os.listdir(windows), [])

    def test_screenshots(self):
        native, windows = Folders(self)
        capture = os.path.join(native, "show.raw")
        Native("korvelin", "--sample", "--headless", "--key-at", "800", "--capture", capture,
               folder=native)
        self.AssertSameRun("korvelin-shot",
                           lambda _: [capture, "300=camera.png", "1000=whole.png"],
                           ["camera.png", "whole.png"])

    def test_converted_photos(self):
        photos = sorted(os.listdir(CORPUS))
        # A name of Chinese characters and an emoji, given in UTF-16 to the Windows program.
        named = os.path.join(scratch, "照片😀.jpg")
        shutil.copy(os.path.join(CORPUS, "exif.jpg"), named)
        sources = [os.path.join(CORPUS, name) for name in photos]
        sources += [named, os.path.join(scratch, "test-card.jpg")]
        for source in sources:
            for fit in ("cover", "contain"):
                with self.subTest(photo=os.path.basename(source), fit=fit):
                    self.AssertSameRun(
                        "korvelin-convert", lambda folder: ["--fit", fit, source],
                        ["KORVELIN.BIN", "KORVELIN.PAL"])

    def test_windows_paths(self):
        # Drive letters and backslashes, for the photo and the folder written into.
        native, windows = Folders(self)
        photo = os.path.join(scratch, "test-card.jpg")
        Native("korvelin-convert", "--out", native, "--preview", "look.png", photo,
               folder=native)
        out = os.path.join(windows, "out")
        os.mkdir(out)
        run = OnWindows("korvelin-convert", "--out", WindowsPath(out), "--preview",
                        WindowsPath(out) + "\\look.png", WindowsPath(photo), folder=windows)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(sorted(os.listdir(out)), ["KORVELIN.BIN", "KORVELIN.PAL", "look.png"])
        for name in ("KORVELIN.BIN", "KORVELIN.PAL", "look.png"):
            self.assertEqual(Read(os.path.join(out, name)), Read(os.path.join(native, name)))


def Xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], env=environment, capture_output=True,
                          text=True, timeout=DEADLINE)


def WaitFor(condition, what):
    deadline = time.monotonic() + DEADLINE
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("no " + what + " within the deadline")


class Window(unittest.TestCase):
    def Geometry(self, window):
        lines = Xdotool("getwindowgeometry", window).stdout
        return lines.split("Geometry: ")[1].split()[0] if "Geometry: " in lines else ""

    def test_window_keys_and_closing_text(self):
        _, windows = Folders(self)
        show = subprocess.Popen([WINE, os.path.join(WINDOWS, "korvelin.exe"), "--sample",
                                 "--scale", "2"], cwd=windows, env=environment,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(show.kill)
        window = WaitFor(lambda: Xdotool("search", "--name", "^KORVELIN$").stdout.split(),
                         "window")[0]
        # 320x240 at 4:3 times the scale, then the whole screen with Alt+Enter.
        WaitFor(lambda: self.Geometry(window) == "640x480", "window of 640x480")
        Xdotool("windowactivate", "--sync", window)
        Xdotool("key", "--window", window, "alt+Return")
        WaitFor(lambda: self.Geometry(window) == "1024x768", "full screen")
        Xdotool("key", "--window", window, "space")
        out, errors = show.communicate(timeout=DEADLINE)
        self.assertEqual(show.returncode, 0, errors)
        native = Native("korvelin", "--sample", "--headless", "--key-at", "100", folder=windows)
        self.assertEqual(out, native.stdout)
        self.assertEqual(os.listdir(windows), [])


class Package(unittest.TestCase):
    # Windows' own libraries, which every Windows has: nothing else is needed beside a program.
    SYSTEM = {"advapi32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
              "oleaut32.dll", "shell32.dll", "user32.dll", "version.dll", "winmm.dll"}

    def test_programs_need_only_windows_own_libraries(self):
        for program in ("korvelin", "korvelin-convert", "korvelin-shot"):
            with self.subTest(program=program):
                dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p",
                                       os.path.join(WINDOWS, program + ".exe")],
                                      capture_output=True, text=True, check=True,
                                      timeout=DEADLINE).stdout
                needed = {line.split()[-1].lower() for line in dump.splitlines()
                          if "DLL Name:" in line}
                self.assertTrue(needed)
                self.assertLessEqual(needed, self.SYSTEM)

    def test_the_zip_plays_its_sample(self):
        native, windows = Folders(self)
        unpacked = os.path.join(windows, "unpacked")
        with zipfile.ZipFile(os.path.join(WINDOWS, "korvelin-windows.zip")) as package:
            self.assertEqual(sorted(package.namelist()), sorted([
                "korvelin.exe", "korvelin-convert.exe", "korvelin-shot.exe", "KORVELIN.PAL",
                "KORVELIN.BIN", "README.TXT", "LICENSE.TXT", "LIBRARIES.TXT"]))
            readme = package.read("README.TXT")
            self.assertEqual(readme.count(b"\n"), readme.count(b"\r\n"))
            self.assertIn(b"SDL2", package.read("LIBRARIES.TXT"))
            package.extractall(unpacked)
        # Started from another folder, it finds the sample beside itself.
        run = Run([WINE, os.path.join(unpacked, "korvelin.exe"), "--sample", "--headless",
                   "--key-at", "500", "--capture", "show.raw"], windows)
        self.assertEqual(run.returncode, 0, run.stderr)
        Native("korvelin", "--sample", "--headless", "--key-at", "500", "--capture", "show.raw",
               folder=native)
        self.assertEqual(Read(os.path.join(windows, "show.raw")),
                         Read(os.path.join(native, "show.raw")))


class AllOrNone(unittest.TestCase):
    def test_a_failed_output_places_none(self):
        _, windows = Folders(self)
        with open(os.path.join(windows, "show.raw"), "wb") as old:
            old.write(b"old")
        run = OnWindows("korvelin", "--sample", "--headless", "--key-at", "300", "--capture",
                        "show.raw", "--record", "missing\\show.gif", folder=windows)
        self.assertEqual(run.returncode, 4, run.stderr)
        self.assertIn(b"missing\\show.gif", run.stderr)
        self.assertEqual(os.listdir(windows), ["show.raw"])
        self.assertEqual(Read(os.path.join(windows, "show.raw")), b"old")

    def test_convert_keeps_what_is_there(self):
        _, windows = Folders(self)
        with open(os.path.join(windows, "KORVELIN.PAL"), "wb") as old:
            old.write(b"old")
        photo = os.path.join(CORPUS, "small.png")
        run = OnWindows("korvelin-convert", photo, folder=windows)
        self.assertEqual(run.returncode, 1)
        self.assertIn(b"already exists (use --force to replace it)", run.stderr)
        self.assertEqual(os.listdir(windows), ["KORVELIN.PAL"])
        run = OnWindows("korvelin-convert", "--force", photo, folder=windows)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(sorted(os.listdir(windows)), ["KORVELIN.BIN", "KORVELIN.PAL"])
        self.assertEqual(len(Read(os.path.join(windows, "KORVELIN.PAL"))), 768)

    def test_ctrl_c_places_nothing(self):
        _, windows = Folders(self)
        with open(os.path.join(windows, "show.gif"), "wb") as old:
            old.write(b"old")
        show = subprocess.Popen(
            [WINE, os.path.join(WINDOWS, "korvelin.exe"), "--sample", "--headless", "--key-at",
             "10000000", "--max-retraces", "100000", "--record", "show.gif"],
            cwd=windows, env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        # Once the run is under way: its temporary file is there.
        deadline = time.monotonic() + DEADLINE
        while len(os.listdir(windows)) < 2 and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(len(os.listdir(windows)), 2)
        show.send_signal(signal.SIGINT)
        out, errors = show.communicate(timeout=DEADLINE)
        # Not the retrace limit (3), which only keeps a stop that never came from filling the
        # disk.
        self.assertEqual(show.returncode, 130, errors)
        self.assertIn(b"korvelin: interrupted; no output was kept", errors)
        self.assertEqual(out, b"")
        self.assertEqual(os.listdir(windows), ["show.gif"])
        self.assertEqual(Read(os.path.join(windows, "show.gif")), b"old")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: python3 tests/windows/wine_test.py NATIVE_BUILD WINDOWS_BUILD")
    NATIVE, WINDOWS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
