"""Every rule the validator holds the sample data to, once: its id and what
it demands of the data. Each problem reported names one of them (see
base.Problem); `validate.py --rules` prints the list."""

RULE_LIST = [
    # Files as such.
    ("xml-file", "an XML file the data names is there and reads as XML"),
    ("file-present", "a file the data names is there to read"),
    ("path-inside-root", "a script path a scene names stays inside the install root"),

    # The binary files, each as its reader takes it.
    ("texture-table", "the texture table reads whole, its names in strictly ascending byte order"),
    ("material-file", "a material file reads whole, with blend codes the renderer knows"),
    ("glyph-file", "a glyph file reads whole: each glyph once, on its page, no two overlapping, sound aspect and "
                   "advance; kerning pairs sorted, once each, between its glyphs and never zero"),
    ("font-folder", "a listed font's folder has a size and one clamped, alpha-blended material layer without mip-maps"),
    ("model-file", "a model file reads whole: static or morph, with frames, every index naming a vertex"),
    ("particle-file", "a particle system's file reads whole, with an emission period above zero"),
    ("texture-pack", "a texture pack reads whole: layers named once, each frame inside its texture, masks in their "
                     "bytes"),
    ("scene-resolves", "the engine's scene loader resolves every scene the game loads"),
    ("scene-sections", "a resolved scene has its layers and its maps"),
    ("game-resolves", "the game's resolver reads the level, quest, navigation and inventory files and prints them"),

    # The engine's own resources.
    ("texture-file", "every texture of the table has its file, and its alpha file where it names one"),
    ("texture-table-matches", "a texture's file has the size, bits and format the texture table gives it"),
    ("picture-power-of-two", "every picture a player may meet has sides of powers of two"),
    ("texture-png-fast", "a PNG texture is plain 8-bit RGB or RGBA rows, unfiltered, packed at zlib's fastest level"),
    ("material-texture", "a material's layers are texture layers over textures of the texture table"),
    ("console-picture", "the console's picture is in the texture table"),
    ("font-list", "the font list names each font once, with its folder"),
    ("font-console", "the font list has a usable font for the console"),
    ("font-named", "the font list has every font the program asks for by name"),
    ("texts-config", "the texts configuration names a texts file"),
    ("text-language", "a texts file is in a language the program knows"),
    ("input-letters", "a texts file has its input letters, each one a glyph of the console font"),
    ("text-named", "every text the program asks for by its id is in a texts file"),
    ("text-glyphs", "every letter of every text is a glyph of each font texts are shown in"),
    ("sound-file", "every sound of the sound list is there and is the kind its extension says"),
    ("playlist", "playlists are named once each and play sounds of the sound list"),
    ("engine-resource", "each model and particle system the game asks for by name is in a game-wide list, with its "
                        "frames"),
    ("repeated-frame", "a frame sequence loaded at once repeats no picture among its frames"),

    # Scenes, their resource lists and effects; the mahjong boards.
    ("scenes-folder", "the data has its scenes folder"),
    ("list-material-texture", "a resource list's materials name textures of the texture table"),
    ("scene-names-once", "a scene names each of its animations, maps and layers once"),
    ("scene-animation-kind", "a scene's animations are made of kinds the scene player knows"),
    ("scene-binding", "a scene's map bindings have an event and an animation of the scene"),
    ("scene-material", "a scene's layer names a material its resource lists have"),
    ("scene-pack", "a scene's layer names a texture pack of its resource lists, and a layer of that pack"),
    ("scene-layer-map", "a layer's maps are maps of its scene"),
    ("scene-effect-file", "a layer that plays a particle effect names its file, which is there"),
    ("scene-font", "a text layer's font is in the font list"),
    ("scene-layer-path", "a layer path an attribute names is a layer of the scene"),
    ("scene-script", "a scene's scripts are there, the compiled ones Lua 5.1 chunks"),
    ("scene-text", "a text a scene shows is quoted, a format, or the id of a text of the texts files"),
    ("lasting-effect", "an effect that rises from an opener is ended by a look of its place once the work is done"),
    ("hint-ring", "the hint's ring round an opener takes in no other opener's middle"),
    ("effect-file-format", "every effect file starts as the effect reader wants, in a version it reads"),
    ("effect-played", "some scene plays every effect file"),
    ("mahjong-layout", "a mahjong layout has every layer and block it announces, within the board's limits, each face "
                       "an even number of times"),
    ("mahjong-tiles-rest", "a mahjong tile lies on tiles below it and on no tile of its own layer"),
    ("mahjong-clears", "a mahjong board as shipped can be cleared by removing free pairs"),
    ("mahjong-materials", "the mahjong board's resource list has every material it draws"),
    ("mahjong-tiles-dds", "the mahjong tiles are small DXT1 or DXT5 DDS files"),
    ("mahjong-sounds", "the sound list has the mahjong board's sounds"),

    # The puzzles' boards and pieces as a player sees them.
    ("held-rock-in-front", "a rock a claw holds is drawn in front of the arm that holds it"),
    ("fitted-item-shown", "each variable an item's use on a close-up's drop zone sets plays a look of that close-up"),
    ("way-back-word", "a board's way back shows a word, not a lone sign"),
    ("held-piece-shape", "a mosaic's held piece is its laid piece's size, solid over its cells and on them alone"),
    ("held-piece-colour", "a mosaic's held piece is drawn in the colour it has on the board"),
    ("finale-step-where", "a finale's next step that names a puzzle by its title also says where it stands"),
    ("solved-opener-stays", "the opener of a done puzzle stays in its place: no look of the done puzzle fades it out"),
    ("solved-puzzle-shows", "a done puzzle changes the look of its place: a variable its finish sets plays a look"),
    ("region-drawn", "every region of a colour map is drawn, on the screen"),
    ("region-apart", "no region of a colour map lies over another or touches one that is not its neighbour"),
    ("region-number-room", "every region of a colour map has room for its number clear of its edge"),
    ("region-border", "neighbouring regions of a colour map share a border long enough to be seen"),
    ("region-hit-mask", "a colour map's region takes its clicks through its pack's hit mask"),
    ("lens-pictures", "a lens board's glass and lines have their pictures, one size, each line drawn on its lens"),
    ("lens-line-in-rim", "a lens's line stays inside the lens's rim"),
    ("lens-line-contrast", "a lens's line, dark and lit, stands out from its glass"),
    ("lens-line-lit", "a lens's lit line looks plainly unlike its dark line"),
    ("start-readable", "a puzzle's start reads from its scene or its config"),
    ("start-unsolved", "a puzzle's start is not already solved by its own rule"),
    ("start-nothing-hidden", "a puzzle's start hides no piece under another"),
    ("skip-replay-home", "the tilt maze's skip orders bring every chip home"),
    ("skip-replay-held", "the tilt maze's close-up holds the skipped board open while the skip replays"),
]

RULES = dict(RULE_LIST)
