#!/usr/bin/env python3
"""Buckets the failures of scripts/laws.sh logs by the law broken and the kind of document it names."""
import re, sys, collections, glob
buckets = collections.Counter()
examples = {}
for path in sys.argv[1:]:
    text = open(path, encoding='utf-8', errors='replace').read()
    for m in re.finditer(r'\[laws\] seed (\d+) broke (\w+): (.*)', text):
        seed, law, rest = m.group(1), m.group(2), m.group(3)
        doc = re.search(r'(XS|XT|CJ|CT|TH|XZ)\d+', rest)
        kind = '?'
        if doc:
            story = text[m.end():text.find('replay: PHARVEL_LAW_SEED=' + seed, m.end())]
            n = doc.group(0)
            for pat, k in [(r'ticket ' + n, 'ticket'), (r'till return ' + n, 'till return'), (r'sale ' + n, 'sale'),
                           (r'return ' + n, 'office return'), (r'into ' + n, 'notice return'), (r'receipt ' + n, 'receipt'),
                           (r'purchase return ' + n, 'purchase return')]:
                if re.search(pat, story):
                    kind = k
                    break
        key = (law, kind)
        buckets[key] += 1
        examples.setdefault(key, seed)
for (law, kind), n in buckets.most_common():
    print(f'{n:5d}  {law:32s} {kind:16s} e.g. seed {examples[(law, kind)]}')
