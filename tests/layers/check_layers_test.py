"""The layer check's probes, on a small tree of its own with the check's layer table: one folder
for each folder of the table, each with a header, a source and a library. Configured once; each
probe is a small edit, and every way a file or a target may reach another folder either passes
the check or fails it naming what crossed."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-layers")
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "scripts"))
from layers import table as LAYERS  # noqa: E402

SESSION = '#include "session/session.h"\n'

# A resource script, and what makes the fixture's build compile one, before its folders are
# added (the compiler is found, not run: the check only configures).
RESOURCE = '1 24 "program.manifest"\n'
WITH_RESOURCES = "set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)\nenable_language(RC)\n"

# (what is probed, {file: text appended, or (text, "start") to put it first}, what the check's
# message names, or None when it passes). The fixture's files are FOLDER/LEAF.h, FOLDER/LEAF.cpp
# and FOLDER/CMakeLists.txt making fx_FOLDER (LEAF the folder's last part, "-" and "/" as "_").
PROBES = [
    # Includes, in every form the compiler takes.
    ("quoted from the root, downwards", {"machine/machine.cpp": '#include "frame/frame.h"\n'},
     None),
    ("quoted from the root, upwards", {"machine/machine.cpp": SESSION}, "machine/machine.cpp"),
    ("quoted relative, upwards", {"machine/machine.cpp": '#include "../session/session.h"\n'},
     "machine/machine.cpp"),
    ("angled, upwards", {"machine/machine.cpp": "#include <session/session.h>\n"},
     "machine/machine.cpp"),
    ("quoted, own folder", {"machine/machine.cpp": '#include "machine.h"\n'}, None),
    ("a library's header", {"machine/machine.cpp": "#include <stdint.h>\n"}, None),
    ("a header, upwards", {"machine/machine.h": SESSION}, "machine/machine.h"),
    ("a macro include", {"machine/machine.cpp": '#define H "session/session.h"\n#include H\n'},
     "machine/machine.cpp"),
    ("the %:include digraph", {"machine/machine.cpp": '%:include "session/session.h"\n'},
     "machine/machine.cpp"),
    ("a line continuation", {"machine/machine.cpp": '#inc\\\nlude "session/session.h"\n'},
     "machine/machine.cpp"),
    ("#include_next", {"machine/machine.cpp": "#include_next <session/session.h>\n"},
     "machine/machine.cpp"),
    ("an absolute path", {"machine/machine.cpp": '#include "{root}/session/session.h"\n'},
     "machine/machine.cpp"),
    ("an include the compiler skips, its header read already", {
        "machine/late.h": "#pragma once\n" + SESSION,
        "session/session.cpp": '#include "machine/late.h"\n'},
     "machine/late.h includes session/session.h"),
    ("a forced include", {
        "machine/CMakeLists.txt":
        "target_compile_options(fx_machine PRIVATE\n"
        "  -include ${PROJECT_SOURCE_DIR}/session/session.h)\n"},
     "machine/machine.cpp includes session/session.h"),
    ("a #line naming a file outside the layers", {
        "machine/machine.cpp": '#line 1 "tests/elsewhere.cpp"\n' + SESSION},
     "machine/machine.cpp includes session/session.h"),
    ("a precompiled header", {
        "machine/CMakeLists.txt":
        "target_precompile_headers(fx_machine PRIVATE ${PROJECT_SOURCE_DIR}/session/session.h)\n"},
     "machine/machine.cpp includes session/session.h"),
    ("a target left out of compile_commands.json", {
        "machine/CMakeLists.txt":
        "set_target_properties(fx_machine PROPERTIES EXPORT_COMPILE_COMMANDS OFF)\n",
        "machine/machine.cpp": SESSION},
     "fx_machine compiles machine/machine.cpp, which compile_commands.json does not list"),
    ("a link to a header of another folder", {"machine/link.h": "->session/session.h",
                                              "machine/machine.cpp": '#include "link.h"\n'},
     "machine/machine.cpp includes session/session.h"),
    ("a file outside the layers", {"tests/helper.h": "int helper;\n",
                                   "machine/machine.cpp": '#include "tests/helper.h"\n'},
     "tests/helper.h, which is outside"),
    ("beside, in one layer", {"frontends/window/window.cpp":
                              '#include "frontends/headless/headless.h"\n'},
     "frontends/window may not include frontends/headless"),
    ("the show and its platform", {"show/show.cpp": '#include "platform/platform.h"\n'}, None),
    ("the show and a machine's other header", {"show/show.cpp": '#include "machine/machine.h"\n'},
     "show/show.cpp includes machine/machine.h"),
    ("a platform's primitives by file name alone", {
        "session/platform_primitives.h": "int p;\n",
        "show/show.cpp": '#include "session/platform_primitives.h"\n'},
     "show/show.cpp includes session/platform_primitives.h"),
    ("a platform's primitives named by path", {
        "show/show.cpp": '#include "machine/platform_primitives.h"\n'},
     "show/show.cpp includes machine/platform_primitives.h"),
    ("an include folder of a higher layer", {
        "machine/CMakeLists.txt": ("include_directories(${PROJECT_SOURCE_DIR}/session)\n", "start"),
        "machine/machine.cpp": '#include "session.h"\n'}, "include folder session/"),
    ("-I in compile options", {
        "machine/CMakeLists.txt":
        "target_compile_options(fx_machine PRIVATE -I${PROJECT_SOURCE_DIR}/session)\n",
        "machine/machine.cpp": '#include "session.h"\n'}, "machine/machine.cpp includes session"),
    # Folders and kinds of file the check does not know.
    ("a folder in no layer", {"session/extra/part.h": "int part;\n"}, "session/extra/"),
    ("a folder named build*", {"session/build_parts/part.h": '#include "record/record.h"\n',
                               "session/session.cpp": '#include "build_parts/part.h"\n'},
     "session/build_parts/"),
    ("a folder starting with a dot", {"session/.parts/part.h": '#include "record/record.h"\n',
                                      "session/session.cpp": '#include ".parts/part.h"\n'},
     "session/.parts/"),
    ("a top folder of no layer", {".parts/part.h": "int part;\n",
                                  "machine/machine.cpp": '#include ".parts/part.h"\n'},
     ".parts/"),
    ("a build folder that git tracks", {
        "build-copy/CMakeCache.txt": "CMAKE_HOME_DIRECTORY:INTERNAL=/elsewhere\n",
        "build-copy/session.h": "int copied_session;\n",
        "machine/machine.cpp": '#include "build-copy/session.h"\n'},
     "build-copy/session.h is tracked in build-copy/"),
    ("a .cc source", {"session/part.cc": "int part;\n",
                      "session/CMakeLists.txt": "target_sources(fx_session PRIVATE part.cc)\n"},
     "session/part.cc"),
    ("a .hpp header", {"machine/part.hpp": SESSION,
                       "machine/machine.cpp": '#include "part.hpp"\n'}, "machine/part.hpp"),
    ("an .inc file", {"machine/part.inc": SESSION,
                      "machine/machine.cpp": '#include "part.inc"\n'}, "machine/part.inc"),
    ("a new source in a known folder", {
        "session/new_part.cpp": '#include "picture/picture.h"\n',
        "session/CMakeLists.txt": "target_sources(fx_session PRIVATE new_part.cpp)\n"}, None),
    # Links, in every form CMake takes.
    ("a link downwards", {"session/CMakeLists.txt":
                          "target_link_libraries(fx_session PUBLIC fx_picture)\n"}, None),
    ("a link upwards", {"machine/CMakeLists.txt":
                        "target_link_libraries(fx_machine PUBLIC fx_session)\n"},
     "fx_machine (machine/) links fx_session"),
    ("a link beside", {"frontends/window/CMakeLists.txt":
                       "target_link_libraries(fx_frontends_window PRIVATE\n"
                       "  fx_frontends_headless)\n"},
     "fx_frontends_window (frontends/window/) links fx_frontends_headless"),
    ("a link through a variable", {"machine/CMakeLists.txt":
                                   "set(used fx_session)\n"
                                   "target_link_libraries(fx_machine PUBLIC ${used})\n"},
     "fx_machine (machine/) links fx_session"),
    ("a link in a generator expression", {
        "machine/CMakeLists.txt":
        "target_link_libraries(fx_machine PUBLIC $<$<CONFIG:Release>:fx_session>)\n"},
     "fx_machine (machine/) links fx_session"),
    ("link_libraries()", {"machine/CMakeLists.txt": ("link_libraries(fx_session)\n", "start")},
     "fx_machine (machine/) links fx_session"),
    ("a link in the root CMakeLists.txt", {
        "CMakeLists.txt": "target_link_libraries(fx_machine PUBLIC fx_session)\n"},
     "fx_machine (machine/) links fx_session"),
    ("a link in cmake/*.cmake", {
        "cmake/links.cmake": "target_link_libraries(fx_machine PUBLIC fx_session)\n",
        "CMakeLists.txt": "include(cmake/links.cmake)\n"},
     "fx_machine (machine/) links fx_session"),
    ("a library's file by path", {
        "machine/CMakeLists.txt":
        "target_link_libraries(fx_machine PUBLIC ${PROJECT_BINARY_DIR}/session/libfx_session.a)\n"},
     "fx_machine (machine/) links fx_session"),
    ("a library by -l", {
        "machine/CMakeLists.txt":
        "target_link_libraries(fx_machine PUBLIC -L${PROJECT_BINARY_DIR}/session -lfx_session)\n"},
     "fx_machine (machine/) links fx_session"),
    ("a link set as a property", {
        "machine/CMakeLists.txt":
        "set_property(TARGET fx_machine APPEND PROPERTY INTERFACE_LINK_LIBRARIES fx_session)\n"},
     "fx_machine (machine/) links fx_session"),
    ("a library's file in link options", {
        "platform/dos/CMakeLists.txt": "target_link_options(fx_platform_dos PRIVATE "
                                       "-Wl,${PROJECT_BINARY_DIR}/session/libfx_session.a)\n"},
     "fx_platform_dos (platform/dos/) links fx_session"),
    ("a file of a higher folder linked by path", {
        "session/session.ld": "/* a linker script */\n",
        "platform/dos/CMakeLists.txt": "target_link_options(fx_platform_dos PRIVATE "
                                       "-Wl,-T,${PROJECT_SOURCE_DIR}/session/session.ld)\n"},
     "fx_platform_dos (platform/dos/) links session/session.ld"),
    ("graph options that hide links", {"CMakeGraphVizOptions.cmake":
                                       "set(GRAPHVIZ_EXTERNAL_LIBS FALSE)\n"},
     "CMakeGraphVizOptions.cmake would hide links"),
    ("a link through an alias", {
        "session/CMakeLists.txt": "add_library(fx::session ALIAS fx_session)\n",
        "machine/CMakeLists.txt":
        "set_property(TARGET fx_machine APPEND PROPERTY INTERFACE_LINK_LIBRARIES fx::session)\n"},
     "fx_machine (machine/) links fx_session"),
    ("a library's file named by $<TARGET_FILE:…>", {
        "machine/CMakeLists.txt":
        "target_link_libraries(fx_machine INTERFACE $<TARGET_FILE:fx_session>)\n"},
     "fx_machine (machine/) links fx_session"),
    ("a target outside the layers", {"machine/CMakeLists.txt":
                                     "target_link_libraries(fx_machine PUBLIC fx_test_support)\n"},
     "fx_machine (machine/) links fx_test_support"),
    ("a dependency upwards", {"machine/CMakeLists.txt":
                              "add_dependencies(fx_machine fx_session)\n"},
     "fx_machine (machine/) depends on fx_session"),
    ("the tests link anything", {"tests/CMakeLists.txt":
                                 "target_link_libraries(fx_tests PRIVATE fx_programs_korvelin)\n"},
     None),
    # Sources compiled into a target of another folder.
    ("a source of its own folder", {"session/part.cpp": "int part;\n", "session/CMakeLists.txt":
                                    "target_sources(fx_session PRIVATE part.cpp)\n"}, None),
    ("a source of another folder by path", {
        "frontends/web/CMakeLists.txt":
        "target_sources(fx_frontends_web PRIVATE ${PROJECT_SOURCE_DIR}/record/record.cpp)\n"},
     "fx_frontends_web (frontends/web/) compiles record/record.cpp"),
    ("a source of another folder, relative", {
        "session/CMakeLists.txt": "target_sources(fx_session PRIVATE ../record/record.cpp)\n"},
     "fx_session (session/) compiles record/record.cpp"),
    ("a source added to another folder's target", {
        "record/CMakeLists.txt": "target_sources(fx_session PRIVATE record.cpp)\n"},
     "fx_session (session/) compiles record/record.cpp"),
    ("a lower folder's source named by a higher one", {
        "machine/CMakeLists.txt": "target_sources(fx_machine PRIVATE ../frame/frame.cpp)\n"},
     "fx_machine (machine/) compiles frame/frame.cpp"),
    ("the show's sources outside its own function", {
        "machine/CMakeLists.txt":
        "add_library(fx_machine_show OBJECT ${PROJECT_SOURCE_DIR}/show/show.cpp)\n"},
     "fx_machine_show (machine/) compiles show/show.cpp"),
    ("a copy of another folder's source", {
        "session/CMakeLists.txt":
        "configure_file(../record/record.cpp ${CMAKE_CURRENT_BINARY_DIR}/copy.cpp COPYONLY)\n"
        "target_sources(fx_session PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/copy.cpp)\n"},
     "copy.cpp, outside the source tree"),
    ("an object a custom command compiles", {
        "machine/CMakeLists.txt":
        "add_custom_command(OUTPUT session.o COMMAND ${CMAKE_CXX_COMPILER} -c "
        "${PROJECT_SOURCE_DIR}/session/session.cpp -o session.o)\n"
        "target_sources(fx_machine PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/session.o)\n"},
     "session.o, outside the source tree"),
    ("file(GLOB)", {"session/CMakeLists.txt":
                    "file(GLOB more ${PROJECT_SOURCE_DIR}/record/*.cpp)\n"
                    "target_sources(fx_session PRIVATE ${more})\n"},
     "fx_session (session/) compiles record/record.cpp"),
    ("$<TARGET_OBJECTS:…>", {
        "record/CMakeLists.txt": "add_library(fx_record_parts OBJECT record.cpp)\n",
        "session/CMakeLists.txt": "target_sources(fx_session PRIVATE "
                                  "$<TARGET_OBJECTS:fx_record_parts>)\n"},
     "fx_session (session/) compiles the objects of fx_record_parts"),
    ("a folder outside its own added", {
        "tests/extra/CMakeLists.txt": "# a folder of the tests\n",
        "programs/korvelin-convert/CMakeLists.txt":
        "add_subdirectory(${PROJECT_SOURCE_DIR}/tests/extra tests-extra)\n"},
     "programs/korvelin-convert/ adds tests/extra"),
    # Windows' resource scripts, which compile_commands.json never lists.
    ("a resource script of packaging/, added outside the layers", {
        "packaging/program.rc": RESOURCE, "cmake/languages.cmake": WITH_RESOURCES,
        "CMakeLists.txt": "target_sources(fx_programs_korvelin PRIVATE packaging/program.rc)\n"},
     None),
    ("a resource script added by a folder of the layers", {
        "packaging/program.rc": RESOURCE, "cmake/languages.cmake": WITH_RESOURCES,
        "programs/korvelin/CMakeLists.txt":
        "target_sources(fx_programs_korvelin PRIVATE ${PROJECT_SOURCE_DIR}/packaging/program.rc)\n"},
     "compiles the resource script packaging/program.rc, added in programs/korvelin/"),
    ("a resource script of a folder of the layers", {
        "programs/korvelin/program.rc": RESOURCE, "cmake/languages.cmake": WITH_RESOURCES,
        "CMakeLists.txt":
        "target_sources(fx_programs_korvelin PRIVATE programs/korvelin/program.rc)\n"},
     "compiles the resource script programs/korvelin/program.rc"),
]


def leaf(folder):
    return folder.split("/")[-1].replace("-", "_")


def target_name(folder):
    return "fx_" + folder.replace("/", "_").replace("-", "_")


def folder_files(folder):
    """A layer folder's header, source and library; the show's unit is compiled by platforms."""
    name = leaf(folder)
    files = {f"{folder}/{name}.h": f"#pragma once\nint {name}();\n",
             f"{folder}/{name}.cpp":
             f'#include "{folder}/{name}.h"\nint {name}() {{ return 0; }}\n'}
    if folder == "show":
        files["show/show.cpp"] += '#include "platform_primitives.h"\n'
        files["show/CMakeLists.txt"] = (
            "set(FX_SHOW_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/show.cpp\n"
            "  ${PROJECT_SOURCE_DIR}/draw/draw.cpp ${PROJECT_SOURCE_DIR}/palette/palette.cpp)\n"
            "set(FX_SHOW_SOURCES ${FX_SHOW_SOURCES} PARENT_SCOPE)\n"
            "function(fx_show_objects target primitives)\n"
            "  add_library(${target} OBJECT ${FX_SHOW_SOURCES})\n"
            "  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${primitives})\n"
            "endfunction()\n")
    elif folder in ("draw", "palette", "platform"):
        pass  # compiled by the platforms, with the show
    elif folder == "platform/dos":
        files["platform/dos/platform_primitives.h"] = "#pragma once\n"
        files["platform/dos/CMakeLists.txt"] = (
            "add_executable(fx_platform_dos dos.cpp ${FX_SHOW_SOURCES})\n"
            "target_include_directories(fx_platform_dos PRIVATE ${PROJECT_SOURCE_DIR}\n"
            "  ${CMAKE_CURRENT_SOURCE_DIR})\n")
        files["platform/dos/dos.cpp"] += "int main() { return dos(); }\n"
    else:
        files[f"{folder}/CMakeLists.txt"] = (
            f"add_library({target_name(folder)} STATIC {name}.cpp)\n"
            f"target_include_directories({target_name(folder)} PUBLIC ${{PROJECT_SOURCE_DIR}})\n")
    if folder == "machine":
        files["machine/platform_primitives.h"] = '#pragma once\n#include "machine/machine.h"\n'
        files["machine/CMakeLists.txt"] = (
            "fx_show_objects(fx_show_on_pc ${CMAKE_CURRENT_SOURCE_DIR})\n"
            + files["machine/CMakeLists.txt"].replace(
                "machine.cpp)", "machine.cpp $<TARGET_OBJECTS:fx_show_on_pc>)")
            + "target_link_libraries(fx_machine PUBLIC fx_frame)\n")
    return files


def fixture_files():
    folders = list(LAYERS.LAYER_OF)  # the show first: its CMake code serves the platforms
    files = {}
    for folder in folders:
        files.update(folder_files(folder))
    built = [f for f in folders if f"{f}/CMakeLists.txt" in files]
    files["CMakeLists.txt"] = (
        "cmake_minimum_required(VERSION 3.25)\nproject(fixture CXX)\n"
        "include(cmake/languages.cmake OPTIONAL)\n"
        "set(CMAKE_EXPORT_COMPILE_COMMANDS ON)\n"
        + "".join(f"add_subdirectory({f})\n" for f in built)
        + "add_subdirectory(tests)\n")
    files["tests/CMakeLists.txt"] = (
        "add_library(fx_test_support STATIC support.cpp)\n"
        "target_link_libraries(fx_test_support PUBLIC fx_record)\n"
        "add_executable(fx_tests tests.cpp ${PROJECT_SOURCE_DIR}/draw/draw.cpp)\n"
        "target_link_libraries(fx_tests PRIVATE fx_test_support fx_machine fx_session)\n")
    files["tests/support.cpp"] = '#include "record/record.h"\n'
    files["tests/tests.cpp"] = '#include "session/session.h"\nint main() { return 0; }\n'
    return files


def write(root, files):
    for path, text in files.items():
        target = os.path.join(root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w", encoding="utf-8") as f:
            f.write(text)


class LayerCheckProbes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="korvelin-layers-")
        cls.addClassCleanup(shutil.rmtree, cls.work)  # also when the set-up fails
        cls.tree = os.path.join(cls.work, "tree")
        cls.build = os.path.join(cls.work, "build")
        cls.files = fixture_files()
        write(cls.tree, cls.files)
        subprocess.run(["git", "init", "-q", cls.tree], check=True, timeout=60)
        cls.track()
        subprocess.run(["cmake", "-S", cls.tree, "-B", cls.build, "-DCMAKE_BUILD_TYPE=Release"],
                       check=True, capture_output=True, timeout=120)

    @classmethod
    def track(cls):
        """Tracks the fixture's files as they are, as a checkout's are."""
        subprocess.run(["git", "-C", cls.tree, "add", "-A"], check=True, timeout=60)

    def check(self):
        return subprocess.run([sys.executable, CHECK, "--jobs", "2", self.build],
                              capture_output=True, text=True, timeout=120)

    def apply(self, edits):
        """Makes the probe's edits; the function that undoes them."""
        added = []
        for path, edit in edits.items():
            target = os.path.join(self.tree, path)
            text, place = edit if isinstance(edit, tuple) else (edit, "end")
            text = text.replace("{root}", self.tree)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if path not in self.files:
                added.append(target)
            if text.startswith("->"):
                os.symlink(os.path.join(self.tree, text[2:]), target)
                continue
            old = self.files.get(path, "")
            with open(target, "w", encoding="utf-8") as f:
                f.write(text + old if place == "start" else old + text)
        self.track()

        def undo():
            for target in added:
                os.remove(target)
                folder = os.path.dirname(target)
                while folder != self.tree and not os.listdir(folder):
                    os.rmdir(folder)
                    folder = os.path.dirname(folder)
            write(self.tree, {p: self.files[p] for p in edits if p in self.files})
            self.track()
        return undo

    def test_the_fixture_as_it_is_passes(self):
        result = self.check()
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_probes(self):
        for what, edits, names in PROBES:
            with self.subTest(what):
                undo = self.apply(edits)
                try:
                    result = self.check()
                finally:
                    undo()
                if names is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIn(names, result.stderr)

    def test_a_build_not_configured_fails(self):
        result = subprocess.run([sys.executable, CHECK, os.path.join(self.work, "nothing")],
                                capture_output=True, text=True, timeout=60)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("not a configured build", result.stderr)


if __name__ == "__main__":
    unittest.main()
