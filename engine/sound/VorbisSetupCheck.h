#pragma once
// The Vorbis decoder trusts the dimensions in a stream's setup header: a
// residue whose classification book has no dimension, or more partition
// classes than the book can name, divides by zero while decoding, and a
// codebook whose code lengths do not make a complete code breaks its set-up.
// Every Vorbis setup header of an Ogg file is read here first, so such a
// file is refused before the decoder sees it.

#include <cstddef>
#include <cstdint>

namespace Kestrix {

class FileBinary;

// True when the setup packet (the third header of a Vorbis stream) parses
// and describes codebooks, floors and residues the decoder can use safely.
bool IsVorbisSetupSafe(const uint8_t* packet, size_t size);

// Reads every page of the file (from the start; the position is restored)
// and checks the setup header of each Vorbis stream in it (a stream whose
// first packet is a Vorbis identification header). False when there is no
// Vorbis stream, when one ends before its headers do, or when a setup header
// is unsafe.
bool AreOggSetupHeadersSafe(FileBinary& file);

}  // namespace Kestrix
