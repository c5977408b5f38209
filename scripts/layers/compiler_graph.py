"""What the compiler reads in a build: every compile command of compile_commands.json run again
to print its include directives and the files they begin, each include held to the layers."""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import tempfile

from layers.cmake_graph import home, is_resource
from layers.table import LAYER_OF, PLATFORM_INTERFACE, PLATFORMS, UNIT_OF, Tree, may_use, realpath

DROPPED_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
DROPPED = {"-c", "-MD", "-MMD", "-M", "-MM", "-MP"}
INCLUDE_FLAGS = ("-I", "-isystem", "-iquote", "-idirafter")


def command_words(directory, words):
    """A compile command's words, with its response files (@FILE) read in."""
    expanded = []
    for word in words:
        if word.startswith("@"):
            with open(os.path.join(directory, word[1:]), encoding="utf-8") as f:
                expanded += command_words(directory, shlex.split(f.read()))
        else:
            expanded.append(word)
    return expanded


class Compile:
    """One entry of compile_commands.json: its folder, source, words and include folders."""

    def __init__(self, entry):
        self.directory = entry["directory"]
        self.source = realpath(os.path.join(self.directory, entry["file"]))
        self.words = command_words(self.directory, entry.get("arguments")
                                   or shlex.split(entry["command"]))
        self.include_folders = set()
        for word, following in zip(self.words, self.words[1:] + [""]):
            flag = next((f for f in INCLUDE_FLAGS if word.startswith(f)), None)
            if flag is not None and (word[len(flag):] or following):
                self.include_folders.add(self.path(word[len(flag):] or following))

    def path(self, word):
        return realpath(os.path.join(self.directory, word))

    def object_file(self):
        for word, following in zip(self.words, self.words[1:]):
            if word == "-o":
                return self.path(following)
        return ""

    def preprocessing(self):
        """The command made to print what it reads: its include directives, the files they
        begin and where it searches; warnings are not errors here."""
        command, skip = [], False
        for word in self.words:
            if skip:
                skip = False
            elif word in DROPPED_WITH_VALUE:
                skip = True
            elif word not in DROPPED and not word.startswith("-Werror"):
                command.append(word)
        return command + ["-E", "-dI", "-v"]


MARKER = re.compile(r'# \d+ "((?:[^"\\]|\\.)*)"((?: \d)*)$')
DIRECTIVE = re.compile(r"#\s*(include|include_next|import)\s*([<\"])(.*?)[>\"]")
COMMAND_LINE = ("<command-line>", "<command line>", "<built-in>")


def search_lists(messages):
    """The folders the compiler searches for "..." and for <...>, as its -v prints them."""
    lists, current = {'"': [], "<": []}, None
    for line in messages.splitlines():
        if line.startswith("#include ") and "search starts here" in line:
            current = lists[line[len("#include ")]]
        elif line.startswith("End of search list"):
            current = None
        elif current is not None and line.startswith(" "):
            current.append(line.split(" (")[0].strip())
    return lists


def resolve(compile, lists, includer, directive):
    """The file a directive the compiler skipped (its header read already) names, searched for
    in the compiler's own order; None when none is there."""
    kind, quote, name = directive
    if os.path.isabs(name):
        return name
    folders = ([os.path.dirname(includer)] + lists['"'] if quote == '"' else []) + lists["<"]
    if kind == "include_next":
        found_in = [f for f in folders if includer.startswith(compile.path(f) + os.sep)]
        folders = folders[folders.index(found_in[0]) + 1:] if found_in else folders
    for folder in folders:
        candidate = compile.path(os.path.join(folder, name))
        if os.path.isfile(candidate):
            return candidate
    return None


def read_includes(compile, root):
    """(includer, included) for each include the compiler meets compiling compile, those of
    headers it skips as read already among them (found only for includers below root); or
    None and the compiler's message."""
    # Only the lines that start with # matter: grep drops the rest, which is most of it.
    with tempfile.TemporaryFile() as errors, subprocess.Popen(
            compile.preprocessing(), cwd=compile.directory, stdout=subprocess.PIPE,
            stderr=errors) as compiler:
        lines = subprocess.run(["grep", "^#"], stdin=compiler.stdout, capture_output=True,
                               text=True, errors="replace").stdout
        compiler.stdout.close()
        compiler.wait()
        errors.seek(0)
        messages = errors.read().decode(errors="replace")
    if compiler.returncode != 0:
        return None, messages
    lists = search_lists(messages)
    stack, edges, pending = [compile.source], [], None

    def includer():
        return compile.source if stack[-1] in COMMAND_LINE else compile.path(stack[-1])

    def skipped():
        if not includer().startswith(root + os.sep):
            return includer(), ""  # a library's own include
        return includer(), resolve(compile, lists, includer(), pending)
    for line in lines.splitlines():
        marker = MARKER.match(line)
        file, flags = marker.groups() if marker else (None, "")
        begins, returns = " 1" in flags, " 2" in flags
        if pending is not None:
            if marker and not begins and not returns:
                continue  # the includer's own line, before the included file begins
            edges.append((includer(), compile.path(file)) if begins else skipped())
        elif begins and stack[-1] in COMMAND_LINE:
            edges.append((compile.source, compile.path(file)))  # -include FILE
        directive = DIRECTIVE.match(line)
        pending = directive.groups() if directive else None
        # The stack holds the files as opened: a #line that names another file renames none,
        # and the compiler's own names count only at the outermost level.
        if begins:
            stack.append(file)
        elif returns and len(stack) > 1:
            stack.pop()
        elif marker and len(stack) == 1:
            stack[0] = file if file in COMMAND_LINE else compile.source
    if pending is not None:
        edges.append(skipped())
    return edges, None


def check_include(tree, compile, includer, included):
    """What is wrong with includer's reading included, or None. A file the build made (a
    precompiled header's, a unity build's) includes on behalf of the compile's own source."""
    if tree.in_build(includer):
        includer = compile.source
    user_path = tree.relative(includer)
    if user_path is not None and included is None:
        return f"{user_path} includes a file that cannot be found where the compiler looks"
    used_path = tree.relative(included) if included else None
    if user_path is None or used_path is None:
        return None  # a library's file, or a build's own
    user, used = Tree.folder_of(user_path), Tree.folder_of(used_path)
    if user in (None, "outside") or (used not in (None, "outside") and may_use(user, used)):
        return None
    if (used in PLATFORMS and os.path.basename(used_path) == PLATFORM_INTERFACE
            and UNIT_OF[user] == UNIT_OF["show"]
            and os.path.join(tree.root, used) in compile.include_folders):
        return None
    kind = {None: "in no layer", "outside": "outside the layers"}.get(used)
    reason = f"which is {kind}" if kind else f"{user} may not include {used}"
    return f"{user_path} includes {used_path}, {reason}"


def check_include_folders(tree, compile, target, problems):
    user = home(target)
    for folder in sorted(compile.include_folders):
        relative = tree.relative(folder)
        if folder == tree.root or relative is None or (relative in LAYER_OF
                                                        and may_use(user, relative)):
            continue
        problems.append(f"{target['name']} ({user}/) compiles {tree.relative(compile.source)} "
                        f"with the include folder {relative}/, which {user} may not use")


def check_all_listed(tree, build, targets, listed, problems):
    """Every source the code model says a target compiles is in compile_commands.json: a target
    can be left out of it (EXPORT_COMPILE_COMMANDS), and its includes with it. Resource scripts
    never are, and are held to packaging/ instead (cmake_graph.check_resource)."""
    for target in targets.by_id.values():
        for source in target.get("sources", []):
            path = realpath(os.path.join(tree.root, source["path"]))
            if is_resource(target, source):
                continue
            if "compileGroupIndex" in source and (target["name"], path) not in listed:
                problems.append(f"{build}: {target['name']} compiles {source['path']}, which "
                                "compile_commands.json does not list")


def check_compiles(tree, build, targets, jobs, problems):
    """Every include each compile of the build meets, the files it reads and those it skips."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        compiles = [Compile(entry) for entry in json.load(f)]
    listed = set()
    for compile in compiles:
        target = targets.owning_objects(compile.object_file())
        listed.add((target["name"] if target else None, compile.source))
        if target is not None and home(target) not in (None, "outside"):
            check_include_folders(tree, compile, target, problems)
    check_all_listed(tree, build, targets, listed, problems)
    crossings = {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        reads = pool.map(read_includes, compiles, [tree.root] * len(compiles))
        for compile, (edges, error) in zip(compiles, reads):
            if edges is None:
                problems.append(f"{build}: {compile.source} does not preprocess:\n{error}")
                continue
            for includer, included in edges:
                crossing = check_include(tree, compile, includer, included)
                if crossing:
                    crossings.setdefault(crossing, tree.relative(compile.source))
    problems += [f"{crossing} (compiling {source})" for crossing, source in crossings.items()]
