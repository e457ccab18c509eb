// Fixtures of the model tests: meshes and small models described for the mesh writer, the core
// bring-up (FMG and MEM) with a temporary game folder, and log look-ups.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/core_bringup.h"
#include "tools/meshwriter/mesh_writer.h"

namespace modeltest {

// A closed box of 8 vertices and 12 triangles of the format (1-7, or 0 for positions only).
meshwriter::MeshDesc boxMesh(int format, float half, float dx = 0.0f);
// One triangle in the xy plane.
meshwriter::MeshDesc triangleMesh(int format);
// A model of three nodes: "Body" (root) with the child "Gear", whose sibling is "Canopy"; one
// textured material; no sequences.
meshwriter::LodDesc threeNodeModel();
// Position keys from a to b (key k at a + k/9 (b - a)).
PositionKeys lineKeys(const float a[3], const float b[3]);
// Rotation keys about z from 0 to the angle.
RotationKeys turnKeys(float radians);

class ModelTest : public ::testing::Test {
protected:
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    // True when a log line contains the text.
    bool logged(const std::string& text) const;

    testkit::CoreBringup core;
};

}  // namespace modeltest
