#!/usr/bin/env python3
"""Makes bench/data/blocking-requests.tsv.gz, the request set of bench_blocking (run once; the
output is committed, so that every run and both engines see the same requests).

Each line: request type, page address, request address. The mix is that of Japanese news and
portal pages: mostly the page's own requests and those to public CDNs (which must load), then
requests to ad and tracker hosts and ad paths (which must be blocked). Ad and tracker hosts are
taken from the host filters of EasyList and EasyPrivacy as Debian ships them; a fixed seed makes
the same file every time from the same lists.

Usage: make-blocking-requests.py [count]   (default 100000)
"""
import gzip
import os
import random
import re
import sys

LISTS = "/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "blocking-requests.tsv.gz")

SITES = ["www.asahi.com", "www.yomiuri.co.jp", "mainichi.jp", "www.nikkei.com", "www3.nhk.or.jp",
         "news.yahoo.co.jp", "www.sankei.com", "www.tokyo-np.co.jp", "www.jiji.com", "www.47news.jp",
         "www.itmedia.co.jp", "gigazine.net", "www.impress.co.jp", "pc.watch.impress.co.jp",
         "toyokeizai.net", "president.jp", "diamond.jp", "www.oricon.co.jp", "natalie.mu",
         "www.cookpad.com", "tabelog.com", "kakaku.com", "www.rakuten.co.jp", "www.amazon.co.jp",
         "www.goo.ne.jp", "www.excite.co.jp", "www.livedoor.com", "www.biglobe.ne.jp",
         "www.so-net.ne.jp", "weathernews.jp", "tenki.jp", "www.jma.go.jp", "www.city.yokohama.lg.jp",
         "www.u-tokyo.ac.jp", "qiita.com", "zenn.dev", "note.com", "ameblo.jp", "hatenablog.com",
         "b.hatena.ne.jp", "www.nicovideo.jp", "www.pixiv.net", "game.watch.impress.co.jp",
         "www.4gamer.net", "www.famitsu.com", "www.sponichi.co.jp", "www.nikkansports.com",
         "hochi.news", "www.daily.co.jp", "www.chunichi.co.jp"]
CDNS = ["cdn.jsdelivr.net", "ajax.googleapis.com", "fonts.googleapis.com", "fonts.gstatic.com",
        "cdnjs.cloudflare.com", "unpkg.com", "code.jquery.com", "use.fontawesome.com",
        "maxcdn.bootstrapcdn.com", "cdn.ampproject.org", "i.ytimg.com", "pbs.twimg.com",
        "platform.twitter.com", "s.yimg.jp", "lh3.googleusercontent.com", "d1abcdefg.cloudfront.net",
        "img.cdn.nimg.jp", "stat.ameba.jp", "www.gstatic.com", "upload.wikimedia.org"]
WORDS = ["article", "news", "story", "photo", "index", "main", "top", "detail", "category", "live",
         "sports", "economy", "politics", "world", "tech", "culture", "weather", "ranking", "column",
         "special", "video", "gallery", "common", "assets", "static", "img", "css", "js", "lib"]
TYPES_OWN = [("script", 18), ("image", 40), ("stylesheet", 8), ("xmlhttprequest", 12), ("font", 3),
             ("subdocument", 2), ("media", 1), ("other", 2), ("ping", 1)]
TYPES_AD = [("script", 35), ("image", 25), ("xmlhttprequest", 15), ("subdocument", 12), ("ping", 6),
            ("other", 4), ("stylesheet", 2), ("websocket", 1)]
EXTENSIONS = {"script": ".js", "image": ".jpg", "stylesheet": ".css", "font": ".woff2", "media": ".mp4",
              "subdocument": ".html", "xmlhttprequest": ".json", "other": "", "ping": "", "websocket": ""}


def pick(rng, weighted):
    total = sum(w for _, w in weighted)
    n = rng.uniform(0, total)
    for item, w in weighted:
        n -= w
        if n <= 0:
            return item
    return weighted[-1][0]


def list_hosts():
    hosts = []
    paths = []
    for name in ("easylist.txt", "easyprivacy.txt"):
        with open(LISTS + name, encoding="utf-8", errors="replace") as f:
            for line in f:
                line = line.strip()
                m = re.fullmatch(r"\|\|([a-z0-9.-]+\.[a-z]{2,})\^(\$third-party)?", line)
                if m:
                    hosts.append(m.group(1))
                    continue
                # Plain ad paths that any site may carry: "/adsbygoogle.", "/banner_ad/".
                if re.fullmatch(r"/[a-z0-9_/-]{4,30}[./]", line):
                    paths.append(line)
    return sorted(set(hosts)), sorted(set(paths))


def path(rng, kind):
    depth = rng.randint(1, 4)
    parts = [rng.choice(WORDS) for _ in range(depth)]
    name = rng.choice(WORDS) + ("-%d" % rng.randint(1, 99999) if rng.random() < 0.7 else "")
    query = ""
    if rng.random() < 0.3:
        query = "?v=%x" % rng.getrandbits(32)
    if rng.random() < 0.1:
        query += ("&" if query else "?") + "id=%d&ref=%s" % (rng.randint(1, 10**6), rng.choice(WORDS))
    return "/" + "/".join(parts) + "/" + name + EXTENSIONS[kind] + query


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
    rng = random.Random(20261225)
    hosts, ad_paths = list_hosts()
    lines = []
    while len(lines) < count:
        site = rng.choice(SITES)
        page = "https://%s%s" % (site, path(rng, "subdocument"))
        roll = rng.random()
        if roll < 0.04:
            lines.append(("document", page, page))
            continue
        if roll < 0.58:
            kind = pick(rng, TYPES_OWN)
            host = site if rng.random() < 0.7 else "static." + site.split(".", 1)[-1]
            url = "https://%s%s" % (host, path(rng, kind))
        elif roll < 0.76:
            kind = pick(rng, TYPES_OWN)
            url = "https://%s%s" % (rng.choice(CDNS), path(rng, kind))
        elif roll < 0.94:
            kind = pick(rng, TYPES_AD)
            host = rng.choice(hosts)
            if rng.random() < 0.4:
                host = rng.choice(["ads", "pagead", "t", "px", "cdn", "static", "sync", "log"]) + "." + host
            scheme = "wss" if kind == "websocket" else "https"
            url = "%s://%s%s" % (scheme, host, path(rng, kind))
        else:
            kind = pick(rng, TYPES_AD)
            host = site if rng.random() < 0.6 else rng.choice(CDNS)
            ad = rng.choice(ad_paths)
            url = "https://%s/%s%s%s" % (host, rng.choice(WORDS), ad, rng.choice(WORDS) + EXTENSIONS[kind])
        lines.append((kind, page, url))
    with gzip.GzipFile(OUT, "wb", mtime=0) as f:
        f.write("".join("%s\t%s\t%s\n" % line for line in lines).encode("utf-8"))
    print("%d requests, %d list hosts, %d ad paths -> %s" % (len(lines), len(hosts), len(ad_paths), OUT))


if __name__ == "__main__":
    main()
