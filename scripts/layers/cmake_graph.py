"""What CMake says of a build: the targets of its file API's code model and the links of its
--graphviz graph, each held to the layers: what a target compiles, links and depends on, and
the folders each folder adds."""
import glob
import json
import os
import re
import shlex
import subprocess
import tempfile

from layers.table import (LAYER_OF, OUTSIDE, PACKAGING, RESOURCE_LANGUAGES, UNIT_OF, Tree,
                          build_root, may_use, realpath)

QUERY_CLIENT = "client-korvelin-layers"
GRAPH_OPTIONS = "CMakeGraphVizOptions.cmake"
# Files a target links when they are among its sources.
OBJECT_KINDS = (".o", ".obj", ".a", ".so")


def configure(build, scratch):
    """Configures build again with a code-model query and its link graph; the graph's file."""
    for folder in (build, build_root(build)):
        if os.path.exists(os.path.join(folder, GRAPH_OPTIONS)):
            raise SystemExit(f"{folder}/{GRAPH_OPTIONS} would hide links from the check")
    query = os.path.join(build, ".cmake", "api", "v1", "query", QUERY_CLIENT)
    os.makedirs(query, exist_ok=True)
    open(os.path.join(query, "codemodel-v2"), "w").close()
    graph = os.path.join(scratch, "links.dot")
    result = subprocess.run(["cmake", f"--graphviz={graph}", build], capture_output=True,
                            text=True)
    if result.returncode != 0:
        raise SystemExit(f"{build}: configuring it again failed:\n{result.stderr}")
    return graph


def read_code_model(build):
    """The build's source folder, and each configuration's name, folders and targets."""
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    with open(max(glob.glob(os.path.join(reply, "index-*.json")))) as f:
        index = json.load(f)
    model = index["reply"][QUERY_CLIENT]["codemodel-v2"]
    with open(os.path.join(reply, model["jsonFile"])) as f:
        model = json.load(f)

    def load(name):
        with open(os.path.join(reply, name)) as f:
            return json.load(f)
    return model["paths"]["source"], [
        (configuration["name"], configuration["directories"],
         [load(target["jsonFile"]) for target in configuration["targets"]])
        for configuration in model["configurations"]]


def read_link_graph(graph):
    """The direct links of each target in the build's graph: {name: [linked item]}."""
    with open(graph) as f:
        text = f.read()
    # A label is the target's name, then on lines of their own the aliases it was linked by.
    labels = {node: label.split("\\n")[0] for node, label in re.findall(
        r'^\s*"(node\d+)" \[ label = "((?:[^"\\]|\\.)*)"', text, re.M)}
    links = {}
    for user, used in re.findall(r'^\s*"(node\d+)" -> "(node\d+)"', text, re.M):
        links.setdefault(labels[user], []).append(labels[used])
    return links


class Targets:
    """A configuration's targets, found by id, name, artifact, library name or object folder."""

    def __init__(self, build, targets):
        self.by_id = {t["id"]: t for t in targets}
        self.by_name = {t["name"]: t for t in targets}
        self.by_file, self.objects = {}, {}
        for t in targets:
            for artifact in t.get("artifacts", []):
                path = realpath(os.path.join(build, artifact["path"]))
                self.by_file[path] = t
                self.by_file.setdefault(os.path.basename(path), t)
            folder = os.path.join(build, t["paths"]["build"], "CMakeFiles", t["name"] + ".dir")
            self.objects[realpath(folder)] = t

    def named(self, item, folder):
        """The target a link item names (a target, a file it makes, -lNAME), or None; a file is
        named relative to folder."""
        if item in self.by_name:
            return self.by_name[item]
        if item.startswith("-l"):
            return self.by_file.get(f"lib{item[2:]}.a") or self.by_file.get(f"lib{item[2:]}.so")
        return self.by_file.get(realpath(os.path.join(folder, item)))

    def owning_objects(self, path):
        for folder, target in self.objects.items():
            if path.startswith(folder + os.sep):
                return target
        return None


def home(target):
    """The folder whose CMake code made target: its layer folder or "outside"."""
    folder = target["paths"]["source"]
    if folder in LAYER_OF:
        return folder
    return "outside" if folder == "." or folder.split("/")[0] in OUTSIDE else None


def written_in(graph, node, tree):
    """The tree's CMake file that holds the command of a backtrace node, relative to the root."""
    while node is not None:
        entry = graph["nodes"][node]
        path = tree.relative(graph["files"][entry["file"]], tree.root)
        if path is not None:
            return path
        node = entry.get("parent")
    return None


def same_unit(cmake_file, folder):
    """Whether cmake_file is a CMake file of folder's unit."""
    owner = Tree.folder_of(cmake_file) if cmake_file else None
    return owner in UNIT_OF and UNIT_OF[owner] == UNIT_OF[folder]


def language(target, source):
    """The language a source of target is compiled as, or None when it is not compiled."""
    group = source.get("compileGroupIndex")
    return target["compileGroups"][group]["language"] if group is not None else None


def is_resource(target, source):
    return language(target, source) in RESOURCE_LANGUAGES


def check_resource(tree, target, source, relative, where, problems):
    """A program's resource script is packaging: it lies in packaging/, and a CMake file outside
    the layers adds it, so that nothing of the layers names it."""
    added_in = written_in(target["backtraceGraph"], source.get("backtrace"), tree)
    if (relative is not None and relative.split("/")[0] == PACKAGING and added_in
            and Tree.folder_of(added_in) == "outside"):
        return
    problems.append(f"{where}: {target['name']} compiles the resource script "
                    f"{relative or source['path']}, added in {added_in or 'no CMake file'}: a "
                    f"resource comes from {PACKAGING}/ and is added outside the layers")


def check_target_sources(tree, build, targets, target, where, problems):
    user = home(target)
    graph = target["backtraceGraph"]
    for source in target.get("sources", []):
        path = realpath(os.path.join(tree.root, source["path"]))
        made_by = targets.owning_objects(path)
        relative = tree.relative(path)
        if made_by is not None:
            check_use(target, made_by, "compiles the objects of", where, problems)
            continue
        if is_resource(target, source):
            check_resource(tree, target, source, relative, where, problems)
            continue
        if (source.get("isGenerated") and "compileGroupIndex" not in source
                and not source["path"].endswith(OBJECT_KINDS)):
            continue  # a custom command's output or rule, which nothing compiles or links
        if relative is None:
            problems.append(f"{where}: {target['name']} compiles {path}, outside the source tree")
            continue
        folder = Tree.folder_of(relative)
        if folder is not None and folder != "outside" and (
                UNIT_OF[folder] == UNIT_OF[user] or (
                    may_use(user, folder) and same_unit(
                        written_in(graph, source.get("backtrace"), tree), folder))):
            continue
        problems.append(f"{where}: {target['name']} ({user}/) compiles {relative}, a source of "
                        f"{folder or 'no layer'}: link that folder's library instead")


def check_use(target, used, how, where, problems):
    user, used_home = home(target), home(used)
    if used_home == "outside" or not may_use(user, used_home or ""):
        problems.append(f"{where}: {target['name']} ({user}/) {how} {used['name']} "
                        f"({used_home or 'no layer'}/): {user} may not use it")


def link_items(target):
    """Each word of a program's link line, the parts of -Wl,A,B among them."""
    for fragment in target.get("link", {}).get("commandFragments", []):
        for word in shlex.split(fragment["fragment"]):
            yield from word[len("-Wl,"):].split(",") if word.startswith("-Wl,") else [word]


def check_links(tree, build, targets, target, linked, where, problems):
    """The target's direct links in the graph, and every item of its link line."""
    user = home(target)
    own_build = os.path.join(build, target["paths"]["build"])
    for item in linked + list(link_items(target)):
        used = targets.named(item, own_build)
        relative = tree.relative(item, own_build) if not item.startswith("-") else None
        if used is not None:
            if used is not target:
                check_use(target, used, "links", where, problems)
        elif relative is not None and not may_use(user, Tree.folder_of(relative) or ""):
            problems.append(f"{where}: {target['name']} ({user}/) links {relative}, a file of "
                            f"{Tree.folder_of(relative) or 'no layer'}")


def check_added_folders(directories, where, problems):
    """A layer's CMakeLists.txt adds only folders below its own."""
    for directory in directories:
        parent = directory.get("parentIndex")
        above = directories[parent]["source"] if parent is not None else None
        if above in LAYER_OF and not directory["source"].startswith(above + "/"):
            problems.append(f"{where}: {above}/ adds {directory['source']}, which is not "
                            f"below {above}/")


def check_target(tree, build, targets, target, linked, where, problems):
    """What a target of the layers compiles, depends on and links; targets made outside the
    layers may use anything."""
    user = home(target)
    if user is None:
        problems.append(f"{where}: {target['name']} is made in {target['paths']['source']}/, "
                        "which is in no layer")
    if user in (None, "outside"):
        return
    check_target_sources(tree, build, targets, target, where, problems)
    for dependency in target.get("dependencies", []):
        check_use(target, targets.by_id[dependency["id"]], "depends on", where, problems)
    check_links(tree, build, targets, target, linked, where, problems)


def check_code_model(tree, build, problems):
    """Configures build again and checks every target of each of its configurations; the
    targets of the last, which is the one compile_commands.json is of."""
    with tempfile.TemporaryDirectory(prefix="korvelin-layers-") as scratch:
        links = read_link_graph(configure(build, scratch))
    source_root, configurations = read_code_model(build)
    if realpath(source_root) != tree.root:
        problems.append(f"{build}: a build of {source_root}, not of {tree.root}")
    for name, directories, target_list in configurations:
        where = f"{os.path.basename(build)} ({name or 'no configuration'})"
        check_added_folders(directories, where, problems)
        targets = Targets(build, target_list)
        for target in target_list:
            check_target(tree, build, targets, target, links.get(target["name"], []), where,
                         problems)
    return targets
