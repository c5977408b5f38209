"""The layers of the tree, lowest first, and where a path is among them: the table the layer
check holds every build to, and the check of the tree's own folders and kinds of file."""
import functools
import os
import re
import subprocess

LAYERS = """
picture command_line output
show+draw+palette+platform+platform/dos
codecs frame
machine
display
session
record
frontends/headless frontends/window frontends/web
programs/korvelin programs/korvelin-convert programs/korvelin-shot programs/sample-picture
"""
# Outside the layers: they may use anything, and nothing in the layers may use them.
OUTSIDE = {"tests", "bench", "web", "docs", "scripts", "cmake", "packaging", ".ci"}
# What a program is packed with (Windows' resource scripts and the manifests they name): the
# build outside the layers adds it to a program, and no code of the layers reads it.
PACKAGING = "packaging"
# The languages of those resource scripts, which CMake compiles but never lists in
# compile_commands.json.
RESOURCE_LANGUAGES = ("RC",)
# The one header the show's unit takes from the platform it is compiled for, found by an include
# folder of its compile command in one of these folders.
PLATFORM_INTERFACE = "platform_primitives.h"
PLATFORMS = ("machine", "platform/dos")
# The kinds of file a folder of the layers may hold.
SOURCE_KINDS = (".cpp", ".h", ".c")
FILE_KINDS = SOURCE_KINDS + (".cmake", ".ld", ".sh")
CMAKE_FILE = "CMakeLists.txt"


# Paths are compared as the files they name; the same few thousand are asked for again and again.
realpath = functools.lru_cache(maxsize=None)(os.path.realpath)


def read_layers():
    layer_of, unit_of = {}, {}
    for rank, line in enumerate(LAYERS.strip().splitlines(), start=1):
        for unit_index, unit in enumerate(line.split()):
            for folder in unit.split("+"):
                layer_of[folder] = rank
                unit_of[folder] = (rank, unit_index)
    return layer_of, unit_of


LAYER_OF, UNIT_OF = read_layers()
LAYER_TOPS = {folder.split("/")[0] for folder in LAYER_OF}


def may_use(user, used):
    """Whether files or targets of layer folder user may use those of layer folder used."""
    if used not in LAYER_OF:
        return False
    return UNIT_OF[user] == UNIT_OF[used] or LAYER_OF[used] < LAYER_OF[user]


class Tree:
    """Where a path is: in which folder of the source tree, or in a build, or elsewhere."""

    def __init__(self, root, builds):
        self.root = realpath(root)
        self.builds = [realpath(b) for b in builds]
        self.builds += [realpath(os.path.join(self.root, name)) for name in os.listdir(self.root)
                        if is_build(os.path.join(self.root, name))]

    def in_build(self, path):
        path = realpath(path)
        return any(path == b or path.startswith(b + os.sep) for b in self.builds)

    def relative(self, path, base="."):
        """path relative to the root, or None when it is not in the source tree or in a build."""
        path = realpath(os.path.join(base, path))
        if self.in_build(path):
            return None
        if path == self.root or not path.startswith(self.root + os.sep):
            return None
        return os.path.relpath(path, self.root)

    @staticmethod
    def folder_of(relative):
        """The layer folder, "outside" or None (a folder of no layer) of a relative path."""
        folder = os.path.dirname(relative)
        if folder in LAYER_OF:
            return folder
        if folder == "" or folder.split(os.sep)[0] in OUTSIDE:
            return "outside"
        return None


def is_build(path):
    return os.path.isfile(os.path.join(path, "CMakeCache.txt"))


def build_root(build):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        match = re.search(r"^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$", f.read(), re.M)
    return match.group(1) if match else None


# --- the tree: folders and kinds of file ---------------------------------------------------

TABLE = "scripts/layers/table.py"


def check_tree(tree, problems):
    """Every folder at the top is a layer's, outside them or a build; below, see check_folder."""
    for name in sorted(os.listdir(tree.root)):
        path = os.path.join(tree.root, name)
        if not os.path.isdir(path) or name == ".git" or name in OUTSIDE or is_build(path):
            continue
        if name in LAYER_TOPS:
            check_folder(tree, path, problems)
        else:
            problems.append(f"{name}/ is in no layer of {TABLE} and not outside them")
    for folder in sorted(LAYER_OF):
        if not os.path.isdir(os.path.join(tree.root, folder)):
            problems.append(f"{folder}/ is listed in {TABLE} but is not there")
    check_tracked_files(tree, problems)


def check_folder(tree, path, problems):
    """Every folder below a layer's top that holds a file is in the table; every file there is
    of a known kind."""
    for top, folders, files in os.walk(path):
        folders.sort()
        folder = os.path.relpath(top, tree.root)
        if files and folder not in LAYER_OF:
            problems.append(f"{folder}/ is in no layer of {TABLE}")
            continue
        for file in sorted(files):
            if file != CMAKE_FILE and not file.endswith(FILE_KINDS):
                problems.append(f"{folder}/{file} is of a kind {TABLE} does not know")


def check_tracked_files(tree, problems):
    """In a git checkout, no file git tracks is in a folder of no layer: a build folder or a
    folder starting with a dot, which the walk above passes by, holds only what builds make."""
    listed = subprocess.run(["git", "-C", tree.root, "ls-files", "-z"], capture_output=True,
                            text=True)
    if listed.returncode != 0:
        return  # not a git checkout
    for path in sorted(p for p in listed.stdout.split("\0") if os.sep in p):
        top = path.split(os.sep)[0]
        if top not in LAYER_TOPS and top not in OUTSIDE:
            problems.append(f"{path} is tracked in {top}/, which is in no layer of {TABLE}")
