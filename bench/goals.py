#!/usr/bin/env python3
"""The speed goals and the table scripts/bench ends with.

Reads the JSON each benchmark program wrote (<results>/<program>.json) and
its exit status (<results>/<program>.status), and prints one line a goal:
the measured figure, the goal, and PASS or SHORT; lines without a goal only
show the figure. A figure that could not be had says why.

usage: goals.py <results folder>
"""

import json
import os
import re
import sys

# label, program, benchmark name (regular expression, whole name), counter,
# how several matching benchmarks combine, comparison, goal, unit.
# The counter "real_time" is the benchmark's own time per iteration in ns.
GOALS = [
    ("Thirty post-process shaders from a warm cache vs a cold compile (speed ratio)",
     "postprocess_bench", r"BM_PostProcessShaders_WarmCacheVsColdCompile.*", "ratio_cold_to_warm", min, ">=", 10.0,
     "x"),
    ("Polling 18 unchanged controllers (2 mouse, 16 virtual joysticks)",
     "joystick_bench", r"BM_PollEighteenUnchangedControllers", "ns_per_poll", max, "<=", 50000.0, "ns"),
    ("Unchanged scenery area of 5,000 files against a rebuild of its list (ratio)",
     "scenerylists_bench", r"BM_UnchangedAreaAgainstRebuild.*", "rebuild_over_unchanged", min, ">=", 20.0, "x"),
    ("Device-copy frame step over 10,000 idle textures",
     "texturedevice_bench", r"BM_BeginFrame_IdleTextures", "real_time", max, "<=", 500000.0, "ns"),
    ("Processor transform of 100,000 lit, fogged vertices",
     "g2d_bench", r"BM_Transform_LitFoggedVertices", "ns_per_vertex", max, "<=", 25.0, "ns"),
    ("Draw with an unchanged material into a counting shader manager",
     "g2d_bench", r"BM_Draw_UnchangedMaterial", "real_time", max, "<=", 150.0, "ns"),
    ("Clipping 10,000 triangles, a third crossing one plane",
     "g2d_bench", r"BM_DrawClip_ThirdCrossingOnePlane", "ns_per_triangle", max, "<=", 200.0, "ns"),
    ("Picking 10,000 world-space triangles against 4 points",
     "g2d_bench", r"BM_PickDrawWorldSpace_FourPoints", "ns_per_triangle_point", max, "<=", 15.0, "ns"),
    ("Simulation variable lookup by name (all names and aliases)",
     "simvars_bench", r"BM_SimVarLookupAllNames", "ns_per_lookup", max, "<=", 200.0, "ns"),
    ("Simulation variable lookup: allocations",
     "simvars_bench", r"BM_SimVarLookupAllNames", "allocations", max, "<=", 0.0, "allocs"),
    ("Base variable number read with unit conversion",
     "simvars_bench", r"BM_SimVarBaseNumberRead", "ns_per_read", max, "<=", 100.0, "ns"),
    ("Surface queries of 1000 AI objects, per object and second (at most 1/2)",
     "simworld_bench", r"BM_WorldUpdateOfAIObjects.*", "queries_per_object_second", max, "<=", 0.5, "/s"),
    ("Surface queries of 1000 AI objects, per object and second (at least 1/7)",
     "simworld_bench", r"BM_WorldUpdateOfAIObjects.*", "queries_per_object_second", min, ">=", 1.0 / 7.0, "/s"),
    ("World update without a query",
     "simworld_bench", r"BM_WorldUpdateWithoutQuery", "ns_per_update", max, "<=", 200.0, "ns"),
    ("Force manager step, 12 forces, against direct calls (time ratio)",
     "simforces_bench", r"BM_ForceManagerVsDirectCalls", "ratio_manager_to_direct", max, "<=", 2.0, "x"),
    ("Force manager step: allocations",
     "simforces_bench", r"BM_ForceManagerVsDirectCalls", "allocations_per_step", max, "<=", 0.0, "allocs"),
    ("Heap vs malloc, 16 B-1 KiB, 1 thread (time ratio, worst size)",
     "memory_bench", r"BM_HeapVsMalloc/(16|64|256|1024)/.*threads:1", "ratio_heap_to_malloc", max, "<=", 1.0, "x"),
    ("Heap vs malloc, 16 B-1 KiB, 8 threads (time ratio, worst size)",
     "memory_bench", r"BM_HeapVsMalloc/(16|64|256|1024)/.*threads:8", "ratio_heap_to_malloc", max, "<=", 1.0, "x"),
    ("Fiber switch round trip",
     "scheduler_bench", r"BM_FiberSwitchRoundTrip", "real_time", max, "<=", 20.0, "ns"),
    (".SPB read vs XML read (speed ratio)",
     "propsys_bench", r"BM_ReadSpb.*", "xml_over_spb", min, ">=", 10.0, "x"),
    ("One empty message-loop pass",
     "messageloop_bench", r"BM_EmptyPassWithOneFrame", "overhead_us_per_pass", max, "<=", 5.0, "us"),
    ("TMemoryPool vs private heap, 1 thread (speed ratio)",
     "pool_bench", r"BM_PoolVsHeap.*", "pool_over_heap_1t", min, ">=", 3.0, "x"),
    ("TMemoryPool vs private heap, 8 threads (speed ratio)",
     "pool_bench", r"BM_PoolVsHeap.*", "pool_over_heap_8t", min, ">=", 3.0, "x"),
    ("TMemoryPool vs malloc, 1 thread (speed ratio)",
     "pool_bench", r"BM_PoolVsHeap.*", "pool_over_malloc_1t", min, None, None, "x"),
    ("TMemoryPool vs malloc, 8 threads (speed ratio)",
     "pool_bench", r"BM_PoolVsHeap.*", "pool_over_malloc_8t", min, None, None, "x"),
    ("TMemoryPool, 8 threads vs 1 (throughput ratio)",
     "pool_bench", r"BM_PoolVsHeap.*", "pool_scaling_8t", min, ">=", 4.0, "x"),
    ("LFStack push/pop, 1 thread",
     "pool_bench", r"BM_LFStackScaling.*", "mpairs_1t", min, None, None, "M pairs/s"),
    ("LFStack push/pop, 4 threads (scaling vs 1)",
     "pool_bench", r"BM_LFStackScaling.*", "scaling_4t", min, None, None, "x"),
    ("LFStack push/pop, 16 threads (scaling vs 1)",
     "pool_bench", r"BM_LFStackScaling.*", "scaling_16t", min, None, None, "x"),
    ("VFS cached relative-path resolution",
     "file_bench", r"BM_CachedRelativePathResolve", "ns_per_call", max, None, None, "ns"),
    ("Same-format 1024 x 1024 copy vs memcpy (speed ratio)",
     "pixelcopy_bench", r"BM_SameFormatCopyVsMemcpy.*", "copy_over_memcpy", min, ">=", 0.8, "x"),
    ("15-bit 1024 x 1024 upload, SSE2 vs plain (speed ratio)",
     "pixelcopy_bench", r"BM_Upload15BitWideVsPlain.*", "wide_over_plain", min, ">=", 3.0, "x"),
    ("DXT5 compression",
     "pixelcopy_bench", r"BM_CompressDxt5.*", "mpixel_s", min, None, None, "Mpixel/s"),
    ("FileStream 64 MiB sequential read vs read(2) (speed ratio)",
     "file_bench", r"BM_FileStreamVsRead.*", "stream_over_read2", min, ">=", 0.8, "x"),
    ("Parse a 1 MiB .CFG file",
     "config_bench", r"BM_ParseCfg.*", "mb_per_s", min, ">=", 50.0, "MB/s"),
    ("Cached configuration_int_get",
     "config_bench", r"BM_CachedIntGet", "ns_per_call", max, "<=", 100.0, "ns"),
    ("Empty jobs, 1 worker",
     "scheduler_bench", r"BM_EmptyJobThroughput/workers:1/.*", "jobs_per_s", min, None, None, "jobs/s"),
    ("Empty jobs, 4 workers",
     "scheduler_bench", r"BM_EmptyJobThroughput/workers:4/.*", "jobs_per_s", min, None, None, "jobs/s"),
    ("Empty jobs, all workers (16 cores)",
     "scheduler_bench", r"BM_EmptyJobThroughput/workers:0/.*", "jobs_per_s", min, ">=", 1e6, "jobs/s"),
    ("Simulation scheduler step vs plain loop (cost ratio)",
     "simscheduler_bench", r"BM_SimulateAgainstAPlainLoop.*", "ratio_to_plain_loop", max, "<=", 3.0, "x"),
    ("Simulation scheduler allocations per step",
     "simscheduler_bench", r"BM_SimulateAgainstAPlainLoop.*", "allocations_per_step", max, "<=", 0.0, "allocs"),
    ("One key event through the gates and six registries",
     "controls_bench", r"BM_OneEventThroughTheGatesAndSixRegistries.*", "ns_per_event", max, "<=", 1000.0, "ns"),
    ("Key event allocations",
     "controls_bench", r"BM_OneEventThroughTheGatesAndSixRegistries.*", "allocations_per_event", max, "<=", 0.0, "allocs"),
    ("Reporter: a site the settings silence (worst of three)",
     "debugr_bench", r"BM_(TraceSilencedBySettings|ReportBelowTheTraceLevel|TraceSilencedByTheAllSwitch)",
     "real_time", max, "<=", 1000.0, "ns"),
    ("Reporter: one assertion report with its call stack",
     "debugr_bench", r"BM_AssertionReport", "real_time", max, None, None, "ns"),
    ("XML DOM facade load, 10 MiB",
     "xml_bench", r"BM_XmlDomLoad.*", "facade_mb_s", min, ">=", 40.0, "MB/s"),
    ("XML DOM facade vs xmlReadMemory (speed ratio)",
     "xml_bench", r"BM_XmlDomLoad.*", "facade_over_libxml2", min, ">=", 0.8, "x"),
    ("Net buffer 512 B allocate + release",
     "net_bench", r"BM_PoolAllocateRelease512", "ns_per_pair", max, "<=", 50.0, "ns"),
    ("Net buffer 512 B allocate + release: heap calls",
     "net_bench", r"BM_PoolAllocateRelease512", "heap_calls", max, "<=", 0.0, "calls"),
    ("World registry, 10,000 objects: look-up by id",
     "world_bench", r"BM_WorldLookupById", "ns_per_lookup", max, "<=", 200.0, "ns"),
    ("World registry, 10,000 objects: register + remove",
     "world_bench", r"BM_WorldRegisterRemove", "us_per_pair", max, "<=", 2.0, "us"),
    ("World registry, 10,000 objects: one class walk",
     "world_bench", r"BM_WorldClassWalk", "us_per_walk", max, "<=", 100.0, "us"),
    ("World registry: inline CreateInstance + reclaim",
     "world_bench", r"BM_WorldCreateInstanceAndReclaim", "us_per_request", max, "<=", 1.0, "us"),
    ("World render pass, 10,000 renderable objects, half with render events",
     "world_bench", r"BM_WorldPreRender", "ns_per_object", max, "<=", 100.0, "ns"),
    ("World register + remove, 8 listeners, 2 handlers: over the bare pair",
     "world_bench", r"BM_WorldRegisterRemoveWithListeners", "us_over_bare", max, "<=", 1.0, "us"),
    ("World register + remove, 8 listeners, 2 handlers: heap calls",
     "world_bench", r"BM_WorldRegisterRemoveWithListeners", "heap_calls", max, "<=", 0.0, "calls"),
    ("Cut and join a shuffled 100 kB message",
     "net_bench", r"BM_CutAndJoinShuffled100k", "MB_per_s", min, ">=", 500.0, "MB/s"),
    ("Texture file: 1024 x 1024 DXT5 cut to 256 x 256, bytes read beyond the header and wanted levels",
     "texture_bench", r"BM_TextureLoad_WantedLevelsOfA1024Dxt5", "bytes_beyond_wanted", max, "<=", 0.0, "bytes"),
    ("Texture file: 1024 x 1024 DXT5 cut to 256 x 256, staged read from memory",
     "texture_bench", r"BM_TextureLoad_WantedLevelsOfA1024Dxt5", "us_per_texture", max, "<=", 100.0, "us"),
    ("Container catalogue: 300 packages of 2 entries listed, cold reader cache",
     "containers_bench", r"BM_ListPackagesColdReaders.*", "ms_per_package", max, "<=", 1.0, "ms"),
    ("Container catalogue: a cached title found",
     "containers_bench", r"BM_CachedTitleLookup", "real_time", max, "<=", 1000.0, "ns"),
    ("Terrain producer: submit and resolve a new key while 1000 wait",
     "terrain_bench", r"BM_ProducerSubmitResolve/1000", "real_time", max, "<=", 2000.0, "ns"),
    ("Classification raster: one sample of a ready raster",
     "classificationraster_bench", r"BM_ClassificationRasterSample", "ns_per_sample", max, "<=", 100.0, "ns"),
    ("Classification raster sample: allocations",
     "classificationraster_bench", r"BM_ClassificationRasterSample", "allocations_per_sample", max, "<=", 0.0,
     "allocs"),
    ("Class values at a position (raster found, four layers sampled)",
     "classificationraster_bench", r"BM_ClassQueryAtAPosition", "ns_per_query", max, "<=", 1000.0, "ns"),
    ("Class values at a position: allocations",
     "classificationraster_bench", r"BM_ClassQueryAtAPosition", "allocations_per_query", max, "<=", 0.0, "allocs"),
]

NS_PER_UNIT = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def fmt(value, unit):
    if unit == "jobs/s":
        return f"{value / 1e6:.2f} M jobs/s"
    if unit == "x":
        return f"{value:.2f}x"
    if abs(value) >= 100:
        return f"{value:.0f} {unit}"
    return f"{value:.2f} {unit}" if abs(value) < 10 else f"{value:.1f} {unit}"


def load(results, program):
    """The program's benchmarks by name, or (None, reason)."""
    status_file = os.path.join(results, program + ".status")
    json_file = os.path.join(results, program + ".json")
    if not os.path.exists(status_file):
        return None, "not built"
    with open(status_file) as f:
        status = f.read().strip()
    runs = {}
    if os.path.exists(json_file):
        try:
            with open(json_file) as f:
                data = json.load(f)
        except ValueError:
            data = {}
        for b in data.get("benchmarks", []):
            # With repetitions, the median stands for the benchmark.
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            runs[b.get("run_name", b["name"])] = b
    if not runs:
        if status != "0":
            return None, f"exited with status {status}" if not status.startswith("signal") else status
        return None, "wrote no results"
    return runs, None


def figure(runs, pattern, counter, combine):
    """The combined figure of the matching benchmarks, or (None, reason)."""
    values = []
    for name, b in runs.items():
        if not re.fullmatch(pattern, name):
            continue
        if b.get("error_occurred"):
            return None, "could not run: " + b.get("error_message", "error")
        if counter == "real_time":
            values.append(b["real_time"] * NS_PER_UNIT.get(b.get("time_unit", "ns"), 1.0))
        elif counter in b:
            values.append(float(b[counter]))
    if not values:
        return None, "not in this run"
    return combine(values), None


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    results = sys.argv[1]
    cache = {}
    rows = []
    for label, program, pattern, counter, combine, op, goal, unit in GOALS:
        if program not in cache:
            cache[program] = load(results, program)
        runs, reason = cache[program]
        value = None
        if runs is not None:
            value, reason = figure(runs, pattern, counter, combine)
        target = f"{op} {fmt(goal, unit)}" if op else "-"
        if value is None:
            rows.append((label, "-", target, "NOT RUN: " + reason))
            continue
        if op is None:
            verdict = ""
        else:
            met = value <= goal if op == "<=" else value >= goal
            verdict = "PASS" if met else "SHORT"
        rows.append((label, fmt(value, unit), target, verdict))

    widths = [max(len(r[i]) for r in rows + [("Goal", "Figure", "Target", "Result")]) for i in range(4)]
    line = "  ".join("-" * w for w in widths)
    print()
    print("  ".join(h.ljust(w) for h, w in zip(("Goal", "Figure", "Target", "Result"), widths)))
    print(line)
    for r in rows:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
    short = sum(1 for r in rows if r[3] == "SHORT")
    missing = sum(1 for r in rows if r[3].startswith("NOT RUN"))
    print(line)
    print(f"{sum(1 for r in rows if r[3] == 'PASS')} PASS, {short} SHORT, {missing} not run")
    return 0


if __name__ == "__main__":
    sys.exit(main())
