/*
 * Plays the part reader for tests of the open command without parsing anything. A test fills the
 * public fields first, the code under test then calls the overrides, which hand out those fields
 * or note their arguments, and the test reads the counters and lists afterwards. Both loaders
 * share one answer and one pair of argument lists, so dxfLoads and nc1Loads tell which of them
 * ran.
 */
#pragma once
// A stand-in for the import library: hands out a prepared part set and role tables, and
// records what the open command asked of it.
#include "parts/PartLoading.h"

#include <functional>
#include <memory>
#include <stdexcept>

struct FakePartLibrary final : TPartLibrary {
    PartsContoursList parts;
    bool giveSet = true;
    bool loadAnswer = true;
    std::unique_ptr<TLoadRoleBuffers> roles = std::make_unique<TLoadRoleBuffers>();
    std::unique_ptr<std::array<std::string, MAX_PARTS>> types = std::make_unique<std::array<std::string, MAX_PARTS>>();
    std::array<bool, MAX_PARTS> corrupted{};
    std::function<void(TLoadRole)> onGetRole;

    int frees = 0, dxfLoads = 0, nc1Loads = 0;
    std::vector<std::vector<std::string>> lastFiles;
    std::vector<std::string> lastNames;
    std::vector<int> partCounters;

    void FreePartsContoursList() override { ++frees; }
    void SetGeometryLoadingParameters(double, double, const std::string&, const std::string&) override {}
    void SetPartsCounter(TNestingSession&, int partCount, int) override { partCounters.push_back(partCount); }
    bool LoadDXF(const std::vector<std::vector<std::string>>& files, const std::vector<std::string>& names) override
    {
        ++dxfLoads;
        lastFiles = files;
        lastNames = names;
        return loadAnswer;
    }
    bool LoadNC1(const std::vector<std::vector<std::string>>& files, const std::vector<std::string>& names) override
    {
        ++nc1Loads;
        lastFiles = files;
        lastNames = names;
        return loadAnswer;
    }
    // No set and an empty set are different answers: giveSet = false gives null, an empty parts
    // gives a valid pointer to zero parts.
    const PartsContoursList* PartsContours() override { return giveSet ? &parts : nullptr; }
    void GetRole(TLoadRole role, ContourFlagTable& out) override
    {
        // Runs before the table is copied, so a hook that throws leaves out untouched.
        if (onGetRole)
            onGetRole(role);
        out = (*roles)[role];
    }
    void ShapedParts(std::array<bool, MAX_PARTS>& out) override { out.fill(false); }
    void GeometryCorruptedParts(std::array<bool, MAX_PARTS>& out) override { out = corrupted; }
    void ProfileTypes(std::array<std::string, MAX_PARTS>& out) override { out = *types; }
    std::vector<std::string> diagnostics;
    std::vector<std::string> LoadDiagnostics() override { return diagnostics; }
    std::vector<int> partFiles;
    std::vector<int> PartFiles() override { return partFiles; }
};
