"""Writers of the engine's binary data formats, one module per format.

They are written from the formats' descriptions, independently of the
engine's C++ readers, so that a fault in either shows up when the engine
reads what these wrote."""
