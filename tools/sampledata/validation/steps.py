"""A finale's next step that sends the player to a puzzle by its title says
where the puzzle stands: the title names the puzzle, not the thing in the
room that opens it (the lens path is a blue crystal on a table), and the
telescope only repeats the step."""

import re

from validation.base import Problem

# A place the words name: "on the small table", "round the pond". The
# title itself after such a word ("up on the lens path") names no place.
WHERE = re.compile(r"\b(?:on|by|in|at|beside|round|under|behind|above|below) the ([\w']+)", re.I)


def _words(text):
    return re.findall(r"[\w']+", text.lower())


def step_where_problems(scene_path, steps, titles):
    """`steps` maps a finale step's variable to its comment's text, `titles`
    lists the titles of the place's close-ups: a step naming one of them
    must also name a place that is not the puzzle itself."""
    problems = []
    for variable, text in sorted(steps.items()):
        words = " ".join(_words(text))
        for title in titles:
            named = _words(re.sub(r"^the\s+", "", title, flags=re.I))
            if not named or " ".join(named) not in words:
                continue
            if not any(w.lower() != named[0] for w in WHERE.findall(text)):
                problems.append(Problem("finale-step-where",
                                        "%s: the next step after %s names %s and not where it stands: %r"
                                        % (scene_path, variable, title, text)))
    return problems
