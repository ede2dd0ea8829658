"""The rock a claw holds shows: it is drawn in front of the arm that holds
it, whose closed jaws would otherwise hide it."""

import shared_tables
from validation.base import Problem
from validation.scenes import scene_layer_sections

# The arms and the rocks they carry, as the game pairs them.
ARMS = {arm: rock for arm, rock, _ in shared_tables.read_table(shared_tables.SPIDER_ARMS_FILE)}


def held_rock_problems(scene, names):
    """`names` lists a parent's layers in drawing order."""
    problems = []
    for arm, rock in ARMS.items():
        if arm in names and rock in names and names.index(rock) < names.index(arm):
            problems.append(Problem("held-rock-in-front",
                                    "%s: %s is drawn under %s, whose jaws hide the rock it holds" % (scene, rock, arm)))
    return problems


def check_held_rocks(tree):
    for _, scene_path, section in scene_layer_sections(tree):
        def visit(element):
            tree.problems.extend(held_rock_problems(scene_path, [layer.tag for layer in element]))
            for layer in element:
                visit(layer)
        visit(section)
