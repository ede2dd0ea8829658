"""The checks of a built sample data tree, a module per family of data."""
