#!/usr/bin/env python3
# Checks the size rules of the module sources:
#   - no function body longer than 150 lines, counted from the line of its
#     opening brace to the line of its closing brace (lambdas and local
#     classes count as part of the function that holds them; a lambda at
#     namespace or class scope, such as a variable's initialiser or an
#     argument of a registrar's constructor, is a function of its own);
#   - no source file longer than 1,000 lines;
#   - no raw SIMD intrinsic (_mm_*, _mm256_*, _mm512_*) or SIMD register type
#     (__m128*, __m256*, __m512*) outside the wrapper headers listed below;
#   - braces that balance in every way a build can read a file (see below).
#
# Run as scripts/check-size [root]: that script lists the files, those of
# the module directories of ENGINE_MODULES in the root CMakeLists.txt and of
# the program in app/ (tests/, bench/, fuzz/, tools/ and build trees are not
# held to the rules), and runs this one in the root with their paths, one a
# line, on standard input. Prints one line per violation (file:line: what)
# and exits with status 1 if there is any. The root defaults to the checkout
# holding the scripts; scripts/check-size-selftest points it at a tree of
# planted cases.
#
# Functions are found by a brace-matching heuristic over the text with
# comments, string and character literals and preprocessor lines blanked: a
# brace at namespace or class scope opens a function body when the text
# before it holds a parameter list and no top-level '=', or when a lambda
# introducer and declarator ([...](...) mutable -> T) come right before it.
# Literals are read as the compiler reads them: a quote inside a number,
# between two of its digits or letters (1'000'000, 0x1'0000, 10'000u), is a
# digit separator, and any other quote opens a character literal, after a
# prefix too (u'x', U'x', u8'x', L'x'); strings take the same prefixes, and
# a raw string (R"(...)", u8R"d(...)d") runs to its delimiter. A
# preprocessor line starts at a "#" (or its digraph "%:") that is the first
# token of its line once comments are taken out and line splices joined, as
# the compiler
# reads it: after the block comments that open a line (/* a */ #define X),
# also one opened at the start of an earlier line, but not after code on
# the line, a comment opened after code, or a splice after code. It runs
# past its continuations and the comments and literals it holds, so a "/*"
# in its strings or its // comment opens no comment.
# Intrinsics are searched for in the code and in preprocessor lines (a
# macro's body is code too), with comments and literals blanked.
#
# Conditionals are read as builds compile them: each reading of a file keeps
# one branch of every #if/#ifdef/#ifndef group and blanks the others, so a
# function whose #if and #else branches each open a brace closed after the
# #endif is still matched. The first reading keeps the first branch of each
# group (an include guard keeps the whole header); further readings each
# take a branch not read yet, until every branch has been measured. An
# "#if 0" branch and the #else of an "#if 1" are never read: no build
# compiles them. Conditions are not evaluated, but one condition holds or
# not for the whole reading, also when spelt as its negation or as
# defined(X) for #ifdef X, so that pairs such as an extern "C" block opened
# and closed under two "#ifdef __cplusplus" go together. A macro whose own
# braces do not balance (one that opens a class body the file closes after
# its use) is expanded where it is used, with its arguments: from its
# #define on in the file that defines it, and in every other file when it
# is still defined at the end of the file that defines it. Braces
# that still do not balance in some reading are reported
# ("braces do not balance"), so that no text the scan cannot follow hides
# the functions after it.

import re
import sys

# The headers that may hold raw intrinsics: the wrappers the kernels are
# written over, by path from the root. Only these: a new wrapper is added
# here by name, so that a header cannot become one by how it is called.
INTRINSIC_WRAPPERS = {
    "math/Math_Lanes.h",
    "engine/Engine_Lanes.h",
    "physics/Physics_SolverLanes.h",
    "physics/Physics_SolverWideLanes.h",
}

MAX_FUNCTION_LINES = 150
MAX_FILE_LINES = 1000

# What the blanking stops at: a line break, a comment, a number, a word (it
# may prefix a literal), a quote, a "#". A number is a pp-number, so that a
# quote inside it, between two of its digits or letters (1'000, 0xFF'FFu),
# is a digit separator; a quote after a word opens a character literal,
# prefixed (u'x', U'x', u8'x', L'x') or not.
TOKEN = re.compile(r"""\n|//|/\*|\.?[0-9](?:[eEpP][+-]|'[0-9A-Za-z_]|[\w.])*|[A-Za-z_]\w*|%:|["'#]""")
# The same in a preprocessor line, which line splices continue.
DIRECTIVE_TOKEN = re.compile(r"\\\n|" + TOKEN.pattern)
LITERAL_PREFIXES = ("u", "U", "u8", "L")
RAW_PREFIXES = ("R", "uR", "UR", "u8R", "LR")
RAW_OPEN = re.compile(r"\"([^()\\ ]{0,16})\(")
NOT_NEWLINE = re.compile(r"[^\n]+")


def quoted_end(text, i):
    """The offset just past the string or character literal whose quote is
    at text[i]. One left open ends before the line break, so that the next
    line is a line of its own."""
    j, n = i + 1, len(text)
    while j < n and text[j] != text[i] and text[j] != "\n":
        j += 2 if text[j] == "\\" else 1
    return min(j + 1, n) if j < n and text[j] == text[i] else min(j, n)


def literal_end(text, m):
    """The offset just past the comment or literal that token m (of TOKEN)
    opens, or None if it opens none. A // comment runs to the line break,
    over line splices."""
    token, i, n = m.group(), m.start(), len(text)
    if token == "//":
        while True:
            i = text.find("\n", i)
            if i < 0 or text[i - 1] != "\\":
                return n if i < 0 else i
            i += 1
    if token == "/*":
        j = text.find("*/", i + 2)
        return n if j < 0 else j + 2
    if token in ("\"", "'"):
        return quoted_end(text, i)
    j = m.end()
    if token in RAW_PREFIXES:
        raw = RAW_OPEN.match(text, j)
        if raw:
            end = text.find(")" + raw.group(1) + "\"", raw.end())
            return n if end < 0 else end + len(raw.group(1)) + 2
    elif token in LITERAL_PREFIXES and text.startswith(("\"", "'"), j):
        return quoted_end(text, j)
    return None


def directive_end(text, i):
    """The offset of the line break that ends the preprocessor line whose
    "#" is at text[i], past its continuations and the comments and literals
    it holds, so that a "/*" in a string does not open a comment."""
    pos, n = i + 1, len(text)
    while True:
        m = DIRECTIVE_TOKEN.search(text, pos)
        if not m or m.group() == "\n":
            return m.start() if m else n
        end = literal_end(text, m) if m.group() != "\\\n" else None
        pos = m.end() if end is None else end


def blank(text, directives=None):
    """The text with comments, string and character literals and
    preprocessor lines replaced by spaces; newlines stay, so offsets keep
    their line numbers. The (start, end) offsets of the preprocessor lines,
    from their "#", are appended to directives; with directives None, a "#"
    at the start of a line is text like any other."""
    out, kept = [], 0  # the pieces of the result, up to text[kept]
    pos = 0
    line_start = directives is not None
    while True:
        m = TOKEN.search(text, pos)
        if not m:
            break
        token = m.group()
        if token == "\n":
            if text[m.start() - 1:m.start()] == "\\":
                # A line splice joins the next line to this one, after what
                # this one holds before the backslash.
                line_start = line_start and not text[pos:m.start() - 1].strip()
            else:
                line_start = directives is not None
            pos = m.end()
            continue
        at_line_start = line_start and not text[pos:m.start()].strip()
        # A block comment is a space to the preprocessor, even one that runs
        # over lines: a "#" after the comments that open a line still starts
        # a preprocessor line (/**/ #define X).
        line_start = at_line_start and token == "/*"
        if token in ("#", "%:"):
            end = directive_end(text, m.start()) if at_line_start else None
            if end is not None:
                directives.append((m.start(), end))
        else:
            end = literal_end(text, m)
        if end is None:
            pos = m.end()
            continue
        blanked = NOT_NEWLINE.sub(lambda w: " " * len(w.group()), text[m.start():end])
        out += [text[kept:m.start()], blanked]
        kept = pos = end
    out.append(text[kept:])
    return "".join(out)


def with_directives(text, code, directives):
    """The blanked code with its preprocessor lines put back, their own
    comments and literals blanked. The header names of #include lines stay:
    none of them (xmmintrin.h, immintrin.h, mm_malloc.h ...) reads as an
    intrinsic."""
    out = list(code)
    for a, b in directives:
        out[a:b] = blank(text[a:b])
    return "".join(out)


# Conditionals. In one reading of a file each conditional group (#if ...
# #elif ... #else ... #endif) gives the text of at most one branch and the
# others are blank. A condition of 0 or 1 is known; any other is an atom
# that holds or not for the whole reading, the same one for "#ifdef X",
# "#if defined(X)" and, negated, "#ifndef X" and "#if !defined(X)".

DIRECTIVE = re.compile(r"\s*(?:#|%:)\s*(\w*)\s*(.*)", re.S)
NUMBER = re.compile(r"(0[xX][0-9a-fA-F]+|[0-9]+)[uUlL]*")
CONDITIONAL = ("if", "ifdef", "ifndef", "elif", "elifdef", "elifndef", "else", "endif")


def directive(text, a, b):
    """(name, rest) of the preprocessor line text[a:b], its comments and
    literals blanked and its continuation lines joined."""
    m = DIRECTIVE.match(re.sub(r"\\\n|\n", " ", blank(text[a:b])))
    return m.group(1), m.group(2).strip()


def enclosed(expr):
    """expr without the parentheses around the whole of it, or None."""
    if not expr.startswith("(") or after_group(expr, 0) != len(expr):
        return None
    return expr[1:-1]


def condition(name, rest):
    """When a branch is taken: True or False for a known condition, or
    (atom, value) for one taken when atom, the text of the condition or of
    the condition it negates, has that value."""
    if name == "else":
        return True
    if name.endswith("def"):
        word = (rest.split() or [""])[0]
        return ("defined(" + word + ")", not name.endswith("ndef"))
    expr = re.sub(r"\bdefined\s*(?:\(\s*(\w+)\s*\)|(\w+))",
                  lambda m: "defined(" + (m.group(1) or m.group(2)) + ")", rest)
    expr = "".join(expr.split())
    value = True
    while True:
        inner = enclosed(expr)
        if inner is not None:
            expr = inner
        elif expr.startswith("!") and (re.fullmatch(r"!(?:defined\(\w+\)|\w+)", expr)
                                       or enclosed(expr[1:]) is not None):
            expr, value = expr[1:], not value
        else:
            break
    number = NUMBER.fullmatch(expr)
    if number or expr in ("true", "false"):
        digits = number.group(1) if number else ""
        if digits[:2] in ("0x", "0X"):
            digits = digits[2:]
        return (expr == "true" or any(c != "0" for c in digits)) == value
    return (expr, value)


class Branch:
    """One branch of a conditional group: its directive (name, line), when
    it is taken, the text it covers (from the end of its directive to the
    next directive of its group), the branch it lies in (-1 for none) and
    the groups right inside it. A group is the list of its branches."""

    def __init__(self, group, name, line, taken_when, start, end, parent):
        self.group, self.name, self.line = group, name, line
        self.taken_when, self.start, self.end, self.parent = taken_when, start, end, parent
        self.inner = []


def conditionals(text, directives):
    """The branches of the conditionals of a file in the order of the text,
    and the groups that lie in no branch. An #else or #endif without its
    #if is left alone; a group still open at the end ends there."""
    branches, top, groups = [], [], []
    line, counted = 1, 0
    for a, b in directives:
        name, rest = directive(text, a, b)
        if name not in CONDITIONAL:
            continue
        line += text.count("\n", counted, a)
        counted = a
        if name.startswith("if"):
            parent = groups[-1][-1] if groups else -1
            groups.append([])
            (branches[parent].inner if parent >= 0 else top).append(groups[-1])
        elif not groups:
            continue
        else:
            branches[groups[-1][-1]].end = a
            parent = branches[groups[-1][-1]].parent
            if name == "endif":
                groups.pop()
                continue
        groups[-1].append(len(branches))
        branches.append(Branch(groups[-1], name, line, condition(name, rest), b, len(text), parent))
    return branches, top


def settle(k, branches, values):
    """values (atom: value) with what taking branch k needs, every earlier
    branch of its group not taken and k taken, or None if it cannot be."""
    values = dict(values)
    for j in branches[k].group:
        taken = j == k
        when = branches[j].taken_when
        if isinstance(when, bool):
            if when != taken:
                return None
        else:
            atom, value = when
            if values.setdefault(atom, value == taken) != (value == taken):
                return None
        if taken:
            return values
    return None


def readings(branches, top):
    """The readings of a file, as (branches taken, the branch the reading is
    for or None), until every branch that some build compiles has been read.
    The first reading takes the first branch it can of each group, as the
    include guard of a header needs; each next one is for the first branch
    not read yet, taken with the branches around it, and takes elsewhere a
    branch not read yet where it can."""
    read = [False] * len(branches)

    def unread(k):
        return not read[k] or any(unread(j) for group in branches[k].inner for j in group)

    def walk(groups, values, forced, taken):
        for group in groups:
            key = id(group)
            choices = [forced[key]] if key in forced else [k for k in group if unread(k)] + group
            for k in choices:
                settled = settle(k, branches, values)
                if settled is not None:
                    values.update(settled)
                    taken.add(k)
                    walk(branches[k].inner, values, forced, taken)
                    break

    target, values, forced = None, {}, {}
    while True:
        taken = set()
        walk(top, values, forced, taken)
        for k in taken:
            read[k] = True
        if target is not None:
            read[target] = True
        yield taken, target
        while True:
            target = next((k for k in range(len(branches)) if not read[k]), None)
            if target is None:
                return
            values, forced, k = {}, {}, target
            path = []
            while k >= 0:
                path.append(k)
                k = branches[k].parent
            for k in reversed(path):
                values = settle(k, branches, values)
                if values is None:
                    break
                forced[id(branches[k].group)] = k
            if values is not None:
                break
            read[target] = True  # no build compiles it


def skipped(branches, taken):
    """The (start, end) offsets of the text a reading leaves out, in order."""
    spans = []
    for a, b in sorted((br.start, br.end) for k, br in enumerate(branches) if k not in taken):
        if spans and a <= spans[-1][1]:
            spans[-1] = (spans[-1][0], max(spans[-1][1], b))
        else:
            spans.append((a, b))
    return spans


def wiped(code, spans):
    """code with the text of spans blanked; newlines stay."""
    out, pos = [], 0
    for a, b in spans:
        out += [code[pos:a], re.sub(r"[^\n]+", lambda m: " " * len(m.group()), code[a:b])]
        pos = b
    out.append(code[pos:])
    return "".join(out)


# Macros whose braces do not balance by themselves, such as one that opens a
# class body the file closes after the use, are expanded where they are
# used, so that the scan sees the braces the compiler sees. Other macros
# stay as written: a use of one reads as a call.

MACRO_HEAD = re.compile(r"(\w+)(?:\(([^)]*)\))?(.*)", re.S)


def macro_events(text, directives):
    """(offset, name, macro) of each #define and #undef of a file, in order;
    macro is (parameters or None, body) for a definition whose braces do
    not balance and None for any other definition and for an #undef."""
    events = []
    for a, b in directives:
        name, rest = directive(text, a, b)
        m = MACRO_HEAD.match(rest) if name in ("define", "undef") else None
        if not m:
            continue
        macro = None
        if name == "define":
            depth = lowest = 0
            for ch in m.group(3):
                if ch in "{}":
                    depth += 1 if ch == "{" else -1
                    lowest = min(lowest, depth)
            if depth or lowest < 0:
                params = None if m.group(2) is None else [p.strip() for p in m.group(2).split(",")]
                macro = (params, m.group(3))
        events.append((a, m.group(1), macro))
    return events


def arguments(s):
    """The arguments of a macro use, the text between its parentheses."""
    args, depth, start = [], 0, 0
    for k, ch in enumerate(s):
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        elif ch == "," and not depth:
            args.append(s[start:k])
            start = k + 1
    args.append(s[start:])
    return [" ".join(arg.split()) for arg in args]


def substitute(params, args, body):
    """body with its parameters replaced by the arguments; a stringised
    parameter is a literal, blanked, and ## joins nothing."""
    names = {}
    for k, param in enumerate(params):
        if param.endswith("..."):
            names[param[:-3].strip() or "__VA_ARGS__"] = ", ".join(args[k:])
            break
        names[param] = args[k] if k < len(args) else ""
    body = body.replace("##", " ")
    body = re.sub(r"#\s*(\w+)", lambda m: " " if m.group(1) in names else m.group(), body)
    return re.sub(r"\b\w+\b", lambda m: names.get(m.group(), m.group()), body)


def expand(code, macros, events=(), depth=0):
    """code with each use of a macro (name: (parameters, body)) replaced by
    its expanded body, the #define and #undef events applied from their
    offsets on. The body takes the first line of the use and the newlines
    of the use follow it, so the lines after it keep their numbers."""
    names = set(macros) | {name for _, name, macro in events if macro}
    if not names:
        return code
    pattern = re.compile(r"\b(?:%s)\b" % "|".join(map(re.escape, sorted(names))))
    macros = dict(macros)
    out, pos, e = [], 0, 0
    for m in pattern.finditer(code):
        while e < len(events) and events[e][0] < m.start():
            _, name, macro = events[e]
            e += 1
            if macro:
                macros[name] = macro
            else:
                macros.pop(name, None)
        if m.start() < pos or m.group() not in macros:
            continue
        params, body = macros[m.group()]
        end = m.end()
        if params is not None:
            # A function-like macro is used only with its arguments.
            k = end
            while k < len(code) and code[k].isspace():
                k += 1
            if not code.startswith("(", k):
                continue
            end = after_group(code, k)
            if end < 0:
                continue
            body = substitute(params, arguments(code[k + 1:end - 1]), body)
        if depth < 8:
            body = expand(body, {n: v for n, v in macros.items() if n != m.group()}, (), depth + 1)
        out += [code[pos:m.start()], body, "\n" * code.count("\n", m.start(), end)]
        pos = end
    out.append(code[pos:])
    return "".join(out)


CLASS_HEAD = re.compile(r"^(?:typedef\s+)?(?:class|struct|union|enum)\b")
NAMESPACE_HEAD = re.compile(r"^(?:inline\s+)?namespace\b|^extern\s*$")
OPERATOR = re.compile(r"\boperator\s*(?:\(\s*\)|[^\w\s(]+)")


def strip_templates(head):
    """The head without leading template<...> parameter lists."""
    while True:
        m = re.match(r"\s*template\s*<", head)
        if not m:
            return head.strip()
        depth, k = 1, m.end()
        while k < len(head) and depth:
            if head[k] == "<":
                depth += 1
            elif head[k] == ">":
                depth -= 1
            k += 1
        head = head[k:]


def top_level(head):
    """The head with everything inside (), [] and {} removed."""
    out, depth = [], 0
    for ch in head:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth = max(depth - 1, 0)
        elif depth == 0:
            out.append(ch)
    return "".join(out)


def classify(head):
    """What a brace at namespace or class scope opens: a namespace, a class,
    a function body, or anything else (an initialiser)."""
    head = strip_templates(" ".join(head.split()))
    # Access labels and attributes say nothing about the brace.
    head = re.sub(r"^(?:(?:public|private|protected)\s*:\s*)+", "", head)
    if NAMESPACE_HEAD.match(head):
        return "namespace"
    if CLASS_HEAD.match(head) and "(" not in head.split("{")[0].split(":")[0]:
        return "class"
    plain = OPERATOR.sub("operator", head)
    outside = top_level(plain)
    if "(" not in plain or ")" not in plain or "=" in outside:
        return "other"
    # After the initialiser colon of a constructor, a brace right behind a name
    # initialises a member (a_{1}); the body follows a closed initialiser.
    if re.search(r"(?<!:):(?!:)", outside) and re.search(r"[\w>]\s*$", plain):
        return "other"
    return "function"


def function_name(head):
    """The name before the parameter list (operators as "operator")."""
    plain = OPERATOR.sub("operator", strip_templates(" ".join(head.split())))
    before = plain[:plain.find("(")].split()
    return before[-1] if before else "?"


def after_group(s, i):
    """The offset just past the bracketed group that opens at s[i] (one of
    ( [ <), or -1 if it does not close."""
    close = {"(": ")", "[": "]", "<": ">"}[s[i]]
    depth = 0
    for k in range(i, len(s)):
        if s[k] == s[i]:
            depth += 1
        elif s[k] == close:
            depth -= 1
            if not depth:
                return k + 1
    return -1


LAMBDA_SPECIFIER = re.compile(r"\s*(mutable|constexpr|consteval|static|noexcept)\b\s*")


def lambda_declarator(s):
    """Whether s, the text between a lambda introducer and a brace, is a
    lambda declarator: <template parameters>, (parameters), specifiers,
    attributes and a trailing return type, each one optional."""
    i = len(s) - len(s.lstrip())
    for opening in "<(":
        if s.startswith(opening, i):
            i = after_group(s, i)
            if i < 0:
                return False
            i = len(s) - len(s[i:].lstrip())
    while i < len(s):
        m = LAMBDA_SPECIFIER.match(s, i)
        if m:
            i = m.end()
            if m.group(1) == "noexcept" and s.startswith("(", i):
                i = after_group(s, i)
                if i < 0:
                    return False
        elif s.startswith("[[", i):
            i = after_group(s, i)
            if i < 0:
                return False
        elif s.startswith("->", i) or s.startswith("requires", i):
            # The return type or constraint runs to the brace.
            return not any(c in s[i:] for c in "{};")
        else:
            return False
        i = len(s) - len(s[i:].lstrip())
    return True


def lambda_name(before):
    """A name for a lambda from the declaration text before its introducer:
    the variable it initialises, or "lambda in" the variable whose
    initialiser or constructor arguments hold it."""
    words = re.findall(r"[A-Za-z_]\w*", top_level(before).split("=")[0])
    if not words:
        return "lambda"
    if re.search(r"(?<![=!<>])=\s*$", before):
        return words[-1]
    return "lambda in " + words[-1]


def find_lambda(head, starts):
    """(offset of the introducer, name) of the lambda whose body a brace
    after head opens, or None. starts holds the offsets of the "[" in head
    that may begin a lambda introducer; the latest one that does wins."""
    for start in reversed(starts):
        end = after_group(head, start)
        if end > 0 and lambda_declarator(head[end:]):
            return start, lambda_name(head[:start])
    return None


def functions(text):
    """(name, first line, last line) of each function body at namespace or
    class scope, lambdas there included, and (line, what) of the first brace
    that does not balance, or None."""
    found = []
    unbalanced = None
    stack = []  # (kind, line of the brace, name, lambda introducer) per open brace
    head = []
    starts = []  # offsets in head of a "[" that may open a lambda introducer
    parens = 0
    line = 1
    for ch in text:
        if ch == "\n":
            line += 1
            head.append(ch)
            continue
        # Initialisers are scanned like the scope around them, so that the
        # lambdas they hold are found; only function bodies are skipped.
        in_scope = not stack or stack[-1][0] in ("namespace", "class", "init")
        if not in_scope:
            if ch == "{":
                stack.append(("block", line, "", None))
            elif ch == "}":
                kind, first, name, start = stack.pop()
                if kind == "function":
                    found.append((name, first, line))
                    head, starts, parens = [], [], 0
                elif kind == "lambda":
                    # The declaration around the lambda goes on.
                    found.append((name, first, line))
                    head += "{}"
                    starts.remove(start)
            continue
        if ch == "(":
            parens += 1
        elif ch == ")":
            parens = max(parens - 1, 0)
        if ch == "{":
            lam = None
            if parens or (stack and stack[-1][0] == "init"):
                if starts:
                    lam = find_lambda("".join(head), starts)
            else:
                text_head = "".join(head)
                kind = classify(text_head)
                if kind == "function":
                    stack.append(("function", line, function_name(text_head), None))
                    continue
                if kind in ("namespace", "class"):
                    stack.append((kind, line, "", None))
                    head, starts, parens = [], [], 0
                    continue
                if starts:
                    lam = find_lambda(text_head, starts)
            if lam:
                stack.append(("lambda", line, lam[1], lam[0]))
                continue
            stack.append(("init", line, "", None))
            head.append(ch)
            continue
        if ch == "}":
            if not stack:
                unbalanced = unbalanced or (line, "this brace closes nothing")
                continue
            kind = stack.pop()[0]
            if kind == "init":
                head.append(ch)
            else:
                head, starts, parens = [], [], 0
            continue
        if ch == ";" and not parens:
            head, starts = [], []
            continue
        if ch == "[":
            # After a name, ")" or "]" a bracket subscripts or declares an
            # array; after an operator, "(", "{", "," or nothing it may open
            # a lambda.
            k = len(head) - 1
            while k >= 0 and head[k].isspace():
                k -= 1
            if k < 0 or not (head[k].isalnum() or head[k] in "_)]"):
                starts.append(len(head))
        head.append(ch)
    if stack and not unbalanced:
        unbalanced = (stack[-1][1], "this brace is never closed")
    return found, unbalanced


# Intrinsic names need a boundary in front, so that a member such as
# foo_mm_x does not count.
INTRINSIC = re.compile(r"(?<![\w])(?:_mm(?:256|512)?_\w+|__m(?:128|256|512)\w*)")

def main():
    # Every file is read first, for the macros that other files use: those
    # still defined at the end of the file that defines them.
    files = []
    shared = {}
    for path in (p.strip() for p in sys.stdin):
        if not path:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        directives = []
        code = blank(text, directives)
        events = macro_events(text, directives)
        files.append((path, text, code, directives, events))
        defined = {}
        for _, name, macro in events:
            defined[name] = macro
        for name, macro in defined.items():
            if macro:
                shared.setdefault(name, macro)

    violations = []
    for path, text, code, directives, events in files:
        lines = text.count("\n") + (0 if text.endswith("\n") or not text else 1)
        if lines > MAX_FILE_LINES:
            violations.append(f"{path}:1: file is {lines} lines (over {MAX_FILE_LINES})")
        own = {name for _, name, _ in events}
        inherited = {name: macro for name, macro in shared.items() if name not in own}
        branches, top = conditionals(text, directives)
        longest = {}  # first line: (name, length) of the functions over the limit
        unbalanced = None
        for taken, target in readings(branches, top):
            spans = skipped(branches, taken)
            live = [e for e in events if not any(a <= e[0] < b for a, b in spans)]
            found, wrong = functions(expand(wiped(code, spans), inherited, live))
            for name, first, last in found:
                length = last - first + 1
                if length > max(MAX_FUNCTION_LINES, longest.get(first, ("", 0))[1]):
                    longest[first] = (name, length)
            if wrong and not unbalanced:
                where = ""
                if target is not None:
                    where = f" when the #{branches[target].name} at line {branches[target].line} is read"
                unbalanced = f"{path}:{wrong[0]}: braces do not balance: {wrong[1]}{where}"
        for first, (name, length) in sorted(longest.items()):
            violations.append(f"{path}:{first}: function {name} is {length} lines (over {MAX_FUNCTION_LINES})")
        if unbalanced:
            violations.append(unbalanced)
        if path in INTRINSIC_WRAPPERS:
            continue
        for number, text_line in enumerate(with_directives(text, code, directives).split("\n"), start=1):
            m = INTRINSIC.search(text_line)
            if m:
                violations.append(f"{path}:{number}: raw intrinsic {m.group(0)} outside the wrapper headers")
    for v in violations:
        print(v)
    return 1 if violations else 0


if __name__ == "__main__":
    sys.exit(main())
