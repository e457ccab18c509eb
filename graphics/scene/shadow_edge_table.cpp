/*
 * Numbers the edges of a triangle mesh once, then supports a parity search over them. Building
 * gives one number to each pair of vertex indices, whichever way round a triangle names it. For a
 * search the caller clears its flag buffers, hands them over through shadowEdgeSetBuffers and
 * toggles the triangles it chooses. The buffer pointers are shared by the whole module, so only
 * one search can be in progress at a time.
 */
#include "graphics/scene/shadow_edge_table.h"

#include <vector>

#include "support/interfaces/render_mesh.h"
#include "support/module_globals.h"

namespace {

// The buffers of the silhouette search in progress (the render queue's, handed over per caster).
struct ToggleBuffers {
    uint8_t* edges = nullptr;
    uint8_t* triangles = nullptr;
};
ToggleBuffers g_buffers;

}  // namespace

ShadowEdgeTable* shadowEdgeTableBuild(const RenderMesh* mesh) {
    if (mesh == nullptr || mesh->indices == nullptr || mesh->indexCount < 3) {
        dbgPrint("...shadow mesh without triangles, no edge table!");
        return nullptr;
    }
    const int32_t triangles = mesh->indexCount / 3;
    // The edge numbers lie directly behind the header in the same block, so a single free releases
    // both.
    const size_t bytes = sizeof(ShadowEdgeTable) + sizeof(uint16_t) * 3 * static_cast<size_t>(triangles);
    auto* table = static_cast<ShadowEdgeTable*>(modAlloc(bytes));
    if (table == nullptr) {
        dbgPrint("...unable to allocate shadow edge table of %d triangles!", triangles);
        return nullptr;
    }
    table->triangleCount = triangles;
    table->edges = reinterpret_cast<uint16_t*>(table + 1);
    // Edges grouped by their lower vertex: a bucket per vertex (counted first), searched for the
    // higher vertex. A vertex has few edges, so each search is short.
    const int32_t uses = 3 * triangles;
    uint32_t highest = 0;
    for (int32_t i = 0; i < uses; ++i) highest = mesh->indices[i] > highest ? mesh->indices[i] : highest;
    std::vector<uint32_t> start(static_cast<size_t>(highest) + 2, 0);
    for (int32_t t = 0; t < triangles; ++t)
        for (int e = 0; e < 3; ++e) {
            const uint16_t a = mesh->indices[3 * t + e], b = mesh->indices[3 * t + (e + 1) % 3];
            ++start[(a < b ? a : b) + 1u];
        }
    // Turns counts into offsets: bucket sizes 2, 1 and 0 become the starts 0, 2 and 3.
    for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<uint32_t> filled(start.begin(), start.end() - 1);
    struct Entry {
        uint32_t other;
        uint32_t number;
    };
    std::vector<Entry> entries(static_cast<size_t>(uses));
    uint32_t next = 0;
    for (int32_t t = 0; t < triangles; ++t) {
        const uint16_t* v = mesh->indices + 3 * t;
        for (int e = 0; e < 3; ++e) {
            const uint32_t a = v[e], b = v[(e + 1) % 3];
            const uint32_t low = a < b ? a : b, high = a < b ? b : a;
            uint32_t number = 0xFFFFFFFF;
            for (uint32_t k = start[low]; k < filled[low]; ++k)
                if (entries[k].other == high) {
                    number = entries[k].number;
                    break;
                }
            // Triangles 0 1 2 and 2 1 3 get the numbers 0, 1, 2 and 1, 3, 4, as the edge between 1
            // and 2 is found again in reverse. Vertices that share a position but not an index do
            // not share edges.
            if (number == 0xFFFFFFFF) {
                number = next++;
                entries[filled[low]++] = {high, number};
            }
            if (number > 0xFFFF) {
                dbgPrint("...shadow mesh has more than 65536 edges, no edge table!");
                modFree(table);
                return nullptr;
            }
            table->edges[3 * t + e] = static_cast<uint16_t>(number);
        }
    }
    table->edgeCount = static_cast<int32_t>(next);
    return table;
}

void shadowEdgeTableFree(ShadowEdgeTable* table) { modFree(table); }

void shadowEdgeSetBuffers(uint8_t* edgeFlags, uint8_t* triangleFlags) {
    g_buffers.edges = edgeFlags;
    g_buffers.triangles = triangleFlags;
}

void shadowEdgeToggleTriangle(const ShadowEdgeTable* table, int32_t triangle) {
    const uint16_t* e = table->edges + 3 * triangle;
    uint8_t* flags = g_buffers.edges;
    flags[e[0]] ^= 1;
    flags[e[1]] ^= 1;
    flags[e[2]] ^= 1;
    // The triangle that toggles an edge last sees its final value, so an edge that ends at 1 has
    // at least one marked triangle. Marks are not taken back, so a marked triangle may end with no
    // edge at 1.
    if (flags[e[0]] | flags[e[1]] | flags[e[2]]) g_buffers.triangles[triangle] = 1;
}
