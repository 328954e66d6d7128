#!/usr/bin/env python3
"""Writes the delivered climate files data/Stations/*.clm from the monthly mean air
temperatures of each station's published climate normals (see data/README.md for the
sources). Run from the source folder: scripts/make_station_files.py

For each station: IGn is the normal air freezing index, the sum over the months whose
normal mean is below 0 °C of -(monthly mean) x days of the month (February 28 days);
Tma the published annual mean; the zone "Sud" (TBB 20.5 °C) when Tma is above 2 °C,
else "Nord" (TBB 17.5 °C). The [DJG Normales ...] table holds the freezing degree-days
of those months, from the first freezing month of autumn to the last of spring, dated
in a nominal winter 2001-2002 (no leap day).
"""
import os

DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
MONTHS = ["janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août",
          "septembre", "octobre", "novembre", "décembre"]

# name: (source, period, monthly means Jan..Dec, annual mean or None,
#        latitude N, longitude W, elevation m or None; see data/README.md)
STATIONS = {
    "Québec": ("ECCC, QUEBEC/JEAN LESAGE INTL A (stnID 5251)", "1971-2000",
               [-12.8, -11.1, -4.6, 3.3, 11.2, 16.5, 19.2, 17.9, 12.5, 6.2, -0.7, -9.1], 4.0,
               46.8, 71.4, 74),
    "Montréal": ("ECCC via Montréal-Trudeau, WMO 71627", "1991-2020",
                 [-9.2, -8.0, -2.0, 6.2, 13.9, 19.0, 21.7, 20.6, 16.0, 8.9, 2.3, -5.0], 7.0,
                 45.467, 73.750, 36),
    "Mirabel": ("ECCC, Montréal-Mirabel, Climate ID 6153300", "1981-2010",
                [-11.5, -9.5, -3.6, 5.4, 12.4, 17.4, 19.8, 18.7, 14.1, 7.3, 0.6, -7.1], 5.3,
                45.667, 74.033, 82.6),
    "Schefferville": ("ECCC, SCHEFFERVILLE A (stnID 6098)", "1971-2000",
                      [-24.1, -22.6, -16.0, -7.3, 1.2, 8.5, 12.4, 11.2, 5.4, -1.7, -9.8, -20.6], -5.3,
                      54.8, 66.8, 521),
    "Kuujjuaq": ("MSC, Kuujjuaq", "1971-2000",
                 [-24.3, -23.6, -18.3, -9.1, 0.3, 7.2, 11.5, 10.6, 5.6, -0.7, -8.4, -19.3], -5.7,
                 58.1, 68.4, 40),
    "Goose Bay": ("ECCC, GOOSE A (stnID 6777)", "1971-2000",
                  [-18.1, -16.3, -9.6, -1.7, 5.1, 11.0, 15.4, 14.5, 9.2, 2.4, -4.5, -13.9], -0.5,
                  53.3, 60.4, 49),
    "Halifax": ("ECCC, HALIFAX STANFIELD INT'L A (stnID 6358)", "1971-2000",
                [-6.0, -5.6, -1.4, 4.0, 9.8, 15.0, 18.6, 18.4, 14.1, 8.3, 3.1, -2.8], 6.3,
                44.9, 63.5, 145),
    "Sydney": ("ECCC, SYDNEY A (stnID 6486)", "1981-2010",
               [-5.4, -5.9, -2.6, 2.5, 7.9, 13.2, 17.9, 18.0, 14.0, 8.5, 3.8, -1.5], 5.9,
               46.2, 60.0, 62),
    "Mont-Louis": ("ECCC, MONT LOUIS (stnID 5816)", "1971-2000",
                   [-11.7, -10.6, -4.7, 1.8, 8.1, 14.0, 17.3, 16.3, 11.4, 5.5, -0.3, -7.4], 3.3,
                   49.2, 65.7, None),
    "Bathurst": ("ECCC, BATHURST (stnID 6115)", "1971-2000",
                 [-11.1, -9.5, -3.7, 2.4, 9.9, 15.8, 19.3, 18.2, 12.8, 6.8, 0.6, -7.7], 4.5,
                 47.6, 65.7, 60),
    "Sept-Îles": ("Sept-Îles tourism office, monthly means (period not stated)", None,
                  [-15.3, -13.4, -7.1, 0.0, 5.9, 11.7, 15.3, 14.2, 9.3, 3.4, -3.1, -11.3], None,
                  50.217, 66.383, 55),
    "Port aux Basques": ("ECCC, PORT AUX BASQUES (stnID 6693)", "1971-2000",
                         [-5.2, -6.4, -3.5, 1.0, 5.2, 9.5, 13.7, 15.0, 11.6, 7.0, 2.6, -2.2], 4.0,
                         47.6, 59.1, 23),
}


def freezing_months(means):
    """Month indexes (0-11) of the freezing season, autumn first."""
    # Start after the warmest month and walk a year: the run of months below 0.
    start = max(range(12), key=lambda m: means[m])
    order = [(start + 1 + i) % 12 for i in range(12)]
    return [m for m in order if means[m] < 0]


def number(x):
    text = f"{x:.1f}"
    return "0.0" if text == "-0.0" else text


def write(folder, name, data):
    source, period, means, annual, lat, lon, elevation = data
    months = freezing_months(means)
    rows = [(DAYS[m], round(-means[m] * DAYS[m], 1), MONTHS[m]) for m in months]
    ign = round(sum(r[1] for r in rows), 1)
    tma = annual if annual is not None else round(sum(means) / 12, 1)
    zone, tbb = ("Sud", 20.5) if tma > 2 else ("Nord", 17.5)
    first = months[0]
    year = 2001 if first >= 6 else 2002
    normals = f"normales {period}" if period else "normales"
    lines = ["[Climat]",
             f"Source={source}, {normals}",
             f"IGn={number(ign)}",
             f"Tma={number(tma)}",
             f"Latitude={lat}",
             f"Longitude={lon}"]
    if elevation is not None:
        lines.append(f"Elevation={elevation}")
    lines += [f"ZoneBB={zone}", f"TBB={tbb}", "",
              f"[DJG {normals.capitalize()}]",
              f"DateDebut={year}-{first + 1:02d}-01",
              ">Table: DegrésJours",
              ">Jours\tDJ\tMois"]
    lines += [f"{days}\t{number(dj)}\t{month}" for days, dj, month in rows]
    lines.append("")
    with open(os.path.join(folder, name + ".clm"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{name}: IGn {ign}, Tma {tma}, {zone}, months {[MONTHS[m] for m in months]}")


if __name__ == "__main__":
    folder = os.path.join(os.path.dirname(__file__), "..", "data", "Stations")
    for station, values in STATIONS.items():
        write(folder, station, values)
