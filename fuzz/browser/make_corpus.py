#!/usr/bin/env python3
"""Writes the seed files of the pv.tn fuzz target into corpus/.

Usage: make_corpus.py SMALL.jpg   (any small JPEG, e.g. `convert -size 16x12 gradient:red-blue -quality 50`)
Each seed is a cache file with one known fault, named for it.
"""
import os
import sys


def rec(name, stamp, data, length=None):
    n = len(data) if length is None else length
    return b'<' + name + b':' + stamp + b':' + str(n).encode() + b':' + data + b'>'


jpeg = open(sys.argv[1], 'rb').read()
seeds = {
    # Sound: two records with real pictures.
    'two_records.tn': rec(b'a.jpg', b's', jpeg) + rec(b'b.jpg', b'January05,2007,14,03,59', jpeg),
    # The second record's length is one short: the byte after its data is not '>'.
    'wrong_length.tn': rec(b'b.jpg', b's', jpeg) + rec(b'a.jpg', b's', jpeg, len(jpeg) - 1),
    # A negative length would step back onto the record's own '<' for ever.
    'negative_length.tn': b'><a.jpg:s:-12:' + rec(b'a.jpg', b's', b'xyz'),
    # The last record is cut off inside its data.
    'cut_off.tn': rec(b'a.jpg', b'old', jpeg) + rec(b'a.jpg', b's', jpeg)[:-40],
    # Bytes between records, a record whose data is no JPEG, an empty stamp and data.
    'junk_between.tn': b'\x00junk' + rec(b'a.jpg', b's', b'not a jpeg') + b'\n\n' + rec(b'c.jpg', b'', b''),
    # A record of the fuzz folder's photo (its stamp): read by offset from the index.
    'photo_record.tn': rec(b'b.jpg', b's', jpeg) + rec(b'a.jpg', b'January01,1970,00,00,00', jpeg),
    # Fields longer than any writer makes: a name beyond NAME_MAX, a long stamp, a long length.
    'long_fields.tn': rec(b'a.jpg', b's', b'x') + b'<' + b'n' * 256 + b':s:1:x>' +
                      b'<a:' + b's' * 65 + b':1:x>' + b'<a:s:' + b'0' * 33 + b':>',
}
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')
os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
