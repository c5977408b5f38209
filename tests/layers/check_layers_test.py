"""The layer check's probes: for each way a file may reach another (an include quoted from the
root, quoted relative or angled; a CMake link, a source compiled by path, a folder added), one
that crosses a layer the wrong way must fail and one that does not must pass."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-layers")

# (what is probed, file, text appended to it, whether the check passes)
PROBES = [
    ("quoted from the root, downwards", "machine/probe.cpp", '#include "frame/displayed_frame.h"\n', True),
    ("quoted from the root, upwards", "machine/probe.cpp", '#include "session/show_session.h"\n', False),
    ("quoted relative, downwards", "machine/probe.cpp", '#include "../frame/displayed_frame.h"\n', True),
    ("quoted relative, upwards", "machine/probe.cpp", '#include "../session/show_session.h"\n', False),
    ("quoted, own folder", "machine/probe.cpp", '#include "pc.h"\n', True),
    ("angled, downwards", "machine/probe.cpp", "#include <frame/displayed_frame.h>\n", True),
    ("angled, upwards", "machine/probe.cpp", "#include <session/show_session.h>\n", False),
    ("a library's header", "machine/probe.cpp", "#include <stdio.h>\n", True),
    ("beside, in one layer", "frontends/window/probe.cpp", '#include "frontends/headless/headless.h"\n', False),
    ("the show and its platform", "show/probe.cpp", '#include "platform/platform.h"\n', True),
    ("the show and a machine's other file", "show/probe.cpp", '#include "machine/pc.h"\n', False),
    ("a folder in no layer", "session/extra/probe.cpp", "int probe;\n", False),
    ("a link downwards", "session/CMakeLists.txt", "target_link_libraries(korvelin_session PUBLIC korvelin_picture)\n", True),
    ("a link upwards", "machine/CMakeLists.txt", "target_link_libraries(korvelin_machine PUBLIC korvelin_session)\n", False),
    ("a link beside", "frontends/window/CMakeLists.txt", "target_link_libraries(korvelin_window PRIVATE korvelin_headless)\n", False),
    ("a source of its own folder", "session/CMakeLists.txt", "target_sources(korvelin_session PRIVATE capture.cpp)\n", True),
    ("a source of another folder by path", "frontends/web/CMakeLists.txt",
     "target_sources(korvelin_web PRIVATE ${PROJECT_SOURCE_DIR}/record/gif_frames.cpp)\n", False),
    ("a source of another folder, relative", "session/CMakeLists.txt",
     "target_sources(korvelin_session PRIVATE ../record/gif_frames.cpp)\n", False),
    ("a folder outside its own added", "programs/korvelin-convert/CMakeLists.txt",
     "add_subdirectory(${PROJECT_SOURCE_DIR}/tests/convert tests)\n", False),
]


def copy_tree(target):
    def ignore(folder, names):
        return [n for n in names if n.startswith((".", "build")) or n == "node_modules"]
    shutil.copytree(ROOT, target, ignore=ignore)


class LayerCheckProbes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="korvelin-layers-")
        cls.tree = os.path.join(cls.work, "tree")
        copy_tree(cls.tree)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def check(self, tree):
        return subprocess.run([sys.executable, CHECK, "--root", tree], capture_output=True,
                              text=True)

    def test_the_tree_as_it_is_passes(self):
        result = self.check(self.tree)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_probes(self):
        for what, path, text, passes in PROBES:
            with self.subTest(what):
                probe_tree = os.path.join(self.work, "probe")
                shutil.rmtree(probe_tree, ignore_errors=True)
                shutil.copytree(self.tree, probe_tree)
                target = os.path.join(probe_tree, path)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "a", encoding="utf-8") as f:
                    f.write(text)
                result = self.check(probe_tree)
                self.assertEqual(result.returncode == 0, passes, result.stderr)
                if not passes:
                    self.assertIn(os.path.dirname(path), result.stderr)


if __name__ == "__main__":
    unittest.main()
