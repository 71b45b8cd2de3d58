"""What the sound scripts share: the frequency of a MIDI note, a chime of notes that ring to the
end of a sound, and the writing of samples in -1..1 as a 16-bit mono PCM WAV file (each sample
clipped to the 16-bit range)."""

import math
import struct


def frequency(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def chime(length, rate, notes, attack, release, overtone, gain):
    """length seconds of samples at rate: each note (start s, MIDI note, decay per s) a sine and
    one overtone (multiple, weight) that ring from their start to the end under an exponential
    decay, an attack and a release (in seconds), all scaled by gain."""
    samples = [0.0] * int(length * rate)
    attack, release = int(attack * rate), int(release * rate)
    multiple, weight = overtone
    for start, note, decay in notes:
        first = int(start * rate)
        count = len(samples) - first
        f = frequency(note)
        for i in range(count):
            t = i / rate
            envelope = math.exp(-t * decay) * min(1.0, i / attack, (count - i) / release)
            sample = math.sin(2 * math.pi * f * t) + weight * math.sin(2 * math.pi * multiple * f * t)
            samples[first + i] += gain * envelope * sample
    return samples


def write_wav(path, samples, rate):
    pcm = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(pcm)) + pcm
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)
