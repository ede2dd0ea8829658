"""One spelling for every data path: written once with "\" as the data
files name it, turned into the disk path from the same string, so the two
cannot drift apart."""


def data_path(*parts):
    """Joins path parts the way data files write them: "data\\fonts\\x"."""
    path = "\\".join(parts)
    if "/" in path:
        raise ValueError("data paths use \"\\\": %r" % path)
    return path


def disk_path(path):
    """The file's place below the install root, same letters, "/" between."""
    return path.replace("\\", "/")


def folder_of(path):
    return path.rsplit("\\", 1)[0] if "\\" in path else ""


FONTS = data_path("data", "fonts")
FONT_LIST = data_path(FONTS, "fonts.xml")
TEXTS = data_path("data", "texts")
TEXTS_CONFIG = data_path(TEXTS, "texts_config.xml")
TEXTURE_TABLE = data_path("data", "textures.tsf")
CONSOLE_PICTURE = data_path("data", "console", "console")
AUDIO = data_path("data", "audio")
SOUND_LIST = data_path(AUDIO, "audio.xml")
PLAYLISTS = data_path(AUDIO, "playlists.xml")


def font_folder(folder):
    return data_path(FONTS, folder)
