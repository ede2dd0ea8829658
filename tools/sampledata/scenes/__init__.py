"""Scene files: a small element model and its writer (writer.py), the shared
include library with its templates (common.py) and the scenes themselves,
each with its pictures, resource list and texture-table entries."""
