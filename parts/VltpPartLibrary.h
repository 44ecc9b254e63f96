/*
 * Declares the part library implementation that forwards to the vltp import library, so that
 * loading code can work through the TPartLibrary interface alone.
 */
#pragma once
// The import library vltp bound through its exported functions, as the open command uses it.
#include "parts/PartLoading.h"

// A forward declaration is enough, since the class only stores and passes on a pointer to this
// type.
class TSettingsMirror;

class TVltpPartLibrary final : public TPartLibrary {
public:
    // settingsForm is handed to the library with the part counter (may be null).
    explicit TVltpPartLibrary(TSettingsMirror* settingsForm = nullptr) : settingsForm_(settingsForm) {}

    void FreePartsContoursList() override;
    void SetGeometryLoadingParameters(double arcPointsDistance, double geometryTolerance,
                                      const std::string& markersLayer, const std::string& stripsLayer) override;
    void SetPartsCounter(TNestingSession& session, int partCount, int splineType) override;
    bool LoadDXF(const std::vector<std::vector<std::string>>& files, const std::vector<std::string>& names) override;
    bool LoadDXFViews(const std::vector<std::vector<std::string_view>>& files,
                      const std::vector<std::string>& names) override;
    bool LoadNC1(const std::vector<std::vector<std::string>>& files, const std::vector<std::string>& names) override;
    const PartsContoursList* PartsContours() override;
    std::vector<std::string> LoadDiagnostics() override;
    std::vector<int> PartFiles() override;
    // Overwrites the whole table for a role that has no list in the library: every flag becomes
    // false.
    void GetRole(TLoadRole role, ContourFlagTable& out) override;
    void ShapedParts(std::array<bool, MAX_PARTS>& out) override;
    void GeometryCorruptedParts(std::array<bool, MAX_PARTS>& out) override;
    void ProfileTypes(std::array<std::string, MAX_PARTS>& out) override;

private:
    // Not owned: nothing here deletes it, so the form must outlive each SetPartsCounter call made
    // through this object.
    TSettingsMirror* settingsForm_;
};
