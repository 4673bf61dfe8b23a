"""Decoding and measuring MP3s the way the game hears them (libmpg123, honouring LAME's gapless header)."""

import subprocess


def decode(mp3, wav):
    """Decodes to a 16-bit WAV; returns the error text, or None."""
    done = subprocess.run(["mpg123", "-q", "-w", str(wav), str(mp3)], capture_output=True, text=True)
    return None if done.returncode == 0 else f"mpg123 failed on {mp3}: {done.stderr.strip()}"


def measure(synth, wav):
    """mv_synth's measurements of a WAV as a dict of floats (duration, peak_dbfs, lufs, seam_jump, ...)."""
    done = subprocess.run([str(synth), "measure", str(wav)], capture_output=True, text=True, check=True)
    return {key: float(value) for key, value in (line.split("=", 1) for line in done.stdout.split())}
