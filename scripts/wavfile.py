"""What the sound scripts share: the frequency of a MIDI note, and the writing of samples in
-1..1 as a 16-bit mono PCM WAV file (each sample clipped to the 16-bit range)."""

import struct


def frequency(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def write_wav(path, samples, rate):
    pcm = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(pcm)) + pcm
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)
