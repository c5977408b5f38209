#!/usr/bin/env python3
"""The Windows programs under Wine, held against the native ones: the same show, the same
recordings and the same converted pictures, byte for byte; UTF-8 names, drive letters and
backslashes; the window; KORVELIN.SCR as Windows runs a screensaver (/s, /p HWND in a window
of a stand-in for the settings' little screen, preview_host.c, and /c with the registry); the
zip; a video through the encoder on PATH (a stand-in for ffmpeg that keeps the frames
it is given, fake_encoder.c, built for both); a run's outputs placed all or none; Ctrl+C (Wine gives the program a console
control event for SIGINT) ends a run with nothing placed; a run killed as it places its outputs
(placing_kill.cpp) is finished or undone by the next.

    python3 tests/windows/wine_test.py NATIVE_BUILD WINDOWS_BUILD

Wine runs in a prefix of its own in a temporary folder, on an Xvfb display of its own."""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile
from xml.etree import ElementTree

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
    # The screensaver settings' little screen, for the preview; a start with no console and no
    # standard handles, as Explorer starts korvelin.exe under its manifest.
    for helper, libraries in (("preview_host", ["-lgdi32"]), ("detached_start", [])):
        subprocess.run(["x86_64-w64-mingw32-gcc-posix", "-municode", "-O2", "-static", "-o",
                        os.path.join(scratch, helper + ".exe"),
                        os.path.join(os.path.dirname(source), helper + ".c"), *libraries],
                       check=True, timeout=DEADLINE)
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


def RepeatUntilEnded(process, action, what):
    """Does action until process ends: an action before Wine takes the window's input is lost."""
    def Ended():
        action()
        try:
            process.wait(timeout=0.5)
            return True
        except subprocess.TimeoutExpired:
            return False
    WaitFor(Ended, what)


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


def Resources(program):
    """The resource section of a program's file."""
    data = Read(os.path.join(WINDOWS, program))
    header = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional = struct.unpack_from("<H", data, header + 6)[0], struct.unpack_from(
        "<H", data, header + 20)[0]
    for at in range(header + 24 + optional, header + 24 + optional + 40 * sections, 40):
        size, start = struct.unpack_from("<II", data, at + 16)
        if data[at:at + 8].rstrip(b"\0") == b".rsrc":
            return data[start:start + size]
    return b""


class Console(unittest.TestCase):
    POLICY = "{http://schemas.microsoft.com/SMI/2024/WindowsSettings}consoleAllocationPolicy"
    CODE_PAGE = "{http://schemas.microsoft.com/SMI/2019/WindowsSettings}activeCodePage"

    def test_only_korvelin_asks_for_no_console_of_its_own(self):
        for program, policy in (("korvelin.exe", "detached"), ("korvelin-convert.exe", None),
                                ("korvelin-shot.exe", None), ("KORVELIN.SCR", None)):
            with self.subTest(program=program):
                resources = Resources(program)
                start = resources.find(b"<?xml")
                end = resources.find(b"</assembly>", start)
                self.assertTrue(0 <= start < end, "no manifest among the resources")
                manifest = ElementTree.fromstring(resources[start:end + len(b"</assembly>")])
                self.assertEqual(manifest.find(".//" + self.CODE_PAGE).text, "UTF-8")
                found = manifest.find(".//" + self.POLICY)
                self.assertEqual(found.text if found is not None else None, policy)

    def Detached(self, *arguments):
        return subprocess.Popen([WINE, os.path.join(scratch, "detached_start.exe"),
                                 WindowsPath(os.path.join(WINDOWS, "korvelin.exe")), *arguments],
                                cwd=scratch, env=environment, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)

    def test_a_run_with_no_standard_handles(self):
        headless = self.Detached("--sample", "--headless", "--key-at", "100")
        _, errors = headless.communicate(timeout=DEADLINE)
        self.assertEqual(headless.returncode, 0, errors)
        show = self.Detached("--sample")
        self.addCleanup(show.kill)
        window = WaitFor(lambda: Xdotool("search", "--name", "^KORVELIN$").stdout.split(),
                         "window")[0]
        Xdotool("windowactivate", "--sync", window)

        RepeatUntilEnded(show, lambda: Xdotool("key", "--window", window, "space"),
                         "end of the show")
        _, errors = show.communicate(timeout=DEADLINE)
        self.assertEqual(show.returncode, 0, errors)


class Screensaver(unittest.TestCase):
    def Saver(self, *arguments):
        saver = subprocess.Popen([WINE, os.path.join(WINDOWS, "KORVELIN.SCR"), *arguments],
                                 cwd=scratch, env=environment, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        self.addCleanup(saver.kill)
        return saver

    def Covering(self, saver):
        """The saver's window, once it covers the whole screen (Xvfb's 1024x768)."""
        def Found():
            for window in Xdotool("search", "--name", "^KORVELIN$").stdout.split():
                where = Xdotool("getwindowgeometry", window).stdout
                if "Position: 0,0" in where and "Geometry: 1024x768" in where:
                    return window
            if saver.poll() is not None:
                self.fail("the screensaver ended first: " + saver.stderr.read().decode())
            return None
        window = WaitFor(Found, "window over the screen")
        # Until Wine takes the window's input, what is sent to it is lost.
        time.sleep(1)
        return window

    def EndsOn(self, saver, action):
        """Does action until the saver ends, which it must do with nothing on its output."""
        RepeatUntilEnded(saver, action, "end of the screensaver")
        out, errors = saver.communicate(timeout=DEADLINE)
        self.assertEqual(saver.returncode, 0, errors)
        self.assertEqual(out, b"")

    def test_full_screen_ends_on_a_key(self):
        for form in ("/s", "/S", "-s"):
            with self.subTest(form=form):
                saver = self.Saver(form)
                window = self.Covering(saver)
                self.EndsOn(saver, lambda: Xdotool("key", "--window", window, "a"))

    def test_full_screen_ends_on_a_move_not_a_tremble(self):
        Xdotool("mousemove", "500", "400")
        saver = self.Saver("/s")
        self.Covering(saver)
        Xdotool("mousemove_relative", "2", "1")
        # A move of a few pixels is not one; the next retraces pass with it running.
        time.sleep(1)
        self.assertIsNone(saver.poll())
        self.EndsOn(saver, lambda: Xdotool("mousemove_relative", "40", "0"))

    def test_preview_fills_its_window_and_ends_with_it(self):
        for form in ("/p HWND", "/p:HWND"):
            with self.subTest(form=form):
                host = subprocess.Popen(
                    [WINE, os.path.join(scratch, "preview_host.exe"),
                     WindowsPath(os.path.join(WINDOWS, "KORVELIN.SCR")), form],
                    cwd=scratch, env=environment, stdin=subprocess.PIPE,
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                self.addCleanup(host.kill)
                WaitFor(lambda: Xdotool("search", "--name", "KORVELIN preview host").stdout,
                        "preview host")
                # The show's start: its retraces run before it is looked at.
                time.sleep(2)
                out, errors = host.communicate(b"close\n", timeout=DEADLINE)
                self.assertEqual(host.returncode, 0, errors)
                lines = out.decode().splitlines()
                self.assertEqual(lines[0], "inside 152x112")
                self.assertTrue(lines[1].startswith("exit 0 after "), lines)


class SaverSettings(unittest.TestCase):
    KEY = "HKCU\\Software\\Korvelin"

    def Registry(self, *arguments):
        return subprocess.run([WINE, "reg", *arguments], env=environment, capture_output=True,
                              text=True, timeout=DEADLINE)

    def test_the_dialog_reads_and_keeps_the_settings(self):
        self.Registry("delete", self.KEY, "/f")
        for name, kind, value in (("Turns", "REG_DWORD", "25"), ("Fit", "REG_SZ", "contain"),
                                  ("Dither", "REG_SZ", "0.5")):
            self.Registry("add", self.KEY, "/v", name, "/t", kind, "/d", value, "/f")
        dialog = subprocess.Popen([WINE, os.path.join(WINDOWS, "KORVELIN.SCR"), "/c"],
                                  cwd=scratch, env=environment, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE)
        self.addCleanup(dialog.kill)
        window = WaitFor(lambda: Xdotool("search", "--name", "^KORVELIN settings$").stdout.split(),
                         "settings dialog")[0]
        time.sleep(1)
        # The folder field has the focus; Tab twice reaches the turns, which end in the 5 of the
        # 25 kept: that 5 becomes a 7. Return is OK.
        Xdotool("type", "--window", window, "photos")
        Xdotool("key", "--window", window, "Tab", "Tab", "End", "BackSpace", "7", "Return")
        _, errors = dialog.communicate(timeout=DEADLINE)
        self.assertEqual(dialog.returncode, 0, errors)
        kept = self.Registry("query", self.KEY).stdout.split()
        for name, kind, value in (("Folder", "REG_SZ", "photos"), ("Turns", "REG_DWORD", "0x1b"),
                                  ("Fit", "REG_SZ", "contain"), ("Dither", "REG_SZ", "0.50")):
            at = kept.index(name)
            self.assertEqual(kept[at + 1:at + 3], [kind, value], kept)


class Package(unittest.TestCase):
    # Windows' own libraries, which every Windows has: nothing else is needed beside a program.
    SYSTEM = {"advapi32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
              "oleaut32.dll", "shell32.dll", "user32.dll", "version.dll", "winmm.dll"}

    def test_programs_need_only_windows_own_libraries(self):
        for program in ("korvelin.exe", "korvelin-convert.exe", "korvelin-shot.exe",
                        "KORVELIN.SCR"):
            with self.subTest(program=program):
                dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p",
                                       os.path.join(WINDOWS, program)],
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
                "korvelin.exe", "korvelin-convert.exe", "korvelin-shot.exe", "KORVELIN.SCR",
                "KORVELIN.PAL",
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


def Hidden(folder):
    return sorted(name for name in os.listdir(folder) if name.startswith("."))


def StartRecording(test, folder):
    """korvelin.exe recording show.gif over an old one in folder, once its temporary file is
    there beside it."""
    with open(os.path.join(folder, "show.gif"), "wb") as old:
        old.write(b"old")
    show = subprocess.Popen(
        [WINE, os.path.join(WINDOWS, "korvelin.exe"), "--sample", "--headless", "--key-at",
         "10000000", "--max-retraces", "100000", "--record", "show.gif"],
        cwd=folder, env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    deadline = time.monotonic() + DEADLINE
    while not Hidden(folder) and time.monotonic() < deadline:
        time.sleep(0.05)
    test.assertEqual(len(Hidden(folder)), 1)
    return show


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
        show = StartRecording(self, windows)
        show.send_signal(signal.SIGINT)
        out, errors = show.communicate(timeout=DEADLINE)
        # Not the retrace limit (3), which only keeps a stop that never came from filling the
        # disk.
        self.assertEqual(show.returncode, 130, errors)
        self.assertIn(b"korvelin: interrupted; no output was kept", errors)
        self.assertEqual(out, b"")
        self.assertEqual(os.listdir(windows), ["show.gif"])
        self.assertEqual(Read(os.path.join(windows, "show.gif")), b"old")


class KilledPlacing(unittest.TestCase):
    """A run killed at each step of placing three files in two folders, replacing two; the next
    run into those folders finishes or undoes it: nothing hidden is left, and the three names
    hold the old set or the new one."""
    OLD = {"a/x": b"old", "b/z": b"old"}
    NEW = {"a/x": b"new a\\x", "a/y": b"new a\\y", "b/z": b"new b\\z"}

    def Place(self, folder, kill, *names):
        return OnWindows("placing_kill", str(kill), *names, folder=folder)

    def Set(self, folder):
        files = {}
        for name in ("a/x", "a/y", "b/z"):
            path = os.path.join(folder, name)
            if os.path.exists(path):
                files[name] = Read(path)
        return files

    def test_the_next_run_finishes_or_undoes_it(self):
        ways = set()
        for kill in range(0, 20):
            with self.subTest(kill=kill):
                _, folder = Folders(self)
                for name, text in self.OLD.items():
                    os.makedirs(os.path.join(folder, os.path.dirname(name)), exist_ok=True)
                    with open(os.path.join(folder, name), "wb") as old:
                        old.write(text)
                run = self.Place(folder, kill, "a\\x", "a\\y", "b\\z")
                if run.returncode == 0:
                    break  # every step taken
                self.assertEqual(run.returncode, 9, run.stderr)
                after = self.Place(folder, -1, "a\\other", "b\\other")
                self.assertEqual(after.returncode, 0, after.stderr)
                self.assertEqual(Hidden(os.path.join(folder, "a")), [])
                self.assertEqual(Hidden(os.path.join(folder, "b")), [])
                files = self.Set(folder)
                self.assertIn(files, (self.OLD, self.NEW))
                ways.add("new" if files == self.NEW else "old")
        self.assertEqual(run.returncode, 0, "more steps than the test kills at")
        self.assertEqual(ways, {"old", "new"})

    def test_a_living_run_keeps_its_files(self):
        _, windows = Folders(self)
        living = subprocess.Popen([WINE, os.path.join(WINDOWS, "placing_kill.exe"), "-2", "x"],
                                  cwd=windows, env=environment, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        # Written and closed, not yet placed.
        self.assertEqual(living.stdout.readline(), b"written\n")
        writing = Hidden(windows)
        self.assertEqual(len(writing), 1)
        other = self.Place(windows, -1, "other")
        self.assertEqual(other.returncode, 0, other.stderr)
        # Wine lets a file that is being deleted be renamed and kept: the steps tell.
        self.assertNotIn(b"clean-up", other.stdout)
        self.assertEqual(Hidden(windows), writing)
        _, errors = living.communicate(b"\n", timeout=DEADLINE)
        self.assertEqual(living.returncode, 0, errors)
        self.assertEqual(Read(os.path.join(windows, "x")), b"new x")

    def test_a_killed_recording_loses_its_file(self):
        _, windows = Folders(self)
        show = StartRecording(self, windows)
        show.kill()
        show.communicate(timeout=DEADLINE)
        self.assertEqual(self.Place(windows, -1, "other").returncode, 0)
        self.assertEqual(sorted(os.listdir(windows)), ["other", "show.gif"])
        self.assertEqual(Read(os.path.join(windows, "show.gif")), b"old")

if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: python3 tests/windows/wine_test.py NATIVE_BUILD WINDOWS_BUILD")
    NATIVE, WINDOWS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
