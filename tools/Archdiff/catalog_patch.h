// Catalog patches: createPatch compares a source and a destination catalog and writes a patch that
// turns the source into the destination; applyPatch rebuilds the destination from a patch and the
// source catalog installed beside it. Both run on the host core (the file manager's existence test,
// the support library's paths and folders) and report 1 or 0, with the reason in the result.
//
// Neither leaves anything half done: the patch, and the rebuilt catalog, are written to a temporary
// file that replaces the old one in one step only once it is complete (the rebuilt catalog is first
// read back as a catalog and checked against the patch); on failure the old files stay as they were
// and no temporary file is left.
#pragma once

#include <cstdint>
#include <string>

struct PatchResult {
    std::string error;    // why it failed ("the installed catalog .\Hangar.CAT has another size")
    int32_t entries = 0;  // records written or applied
    int32_t changed = 0;  // of them carrying their data
};

// Writes the patch; 1 written, 0 failed (result->error says why). Names are game paths.
int createPatch(const char* sourceCatalog, const char* destinationCatalog, const char* patchFile,
                PatchResult* result = nullptr);
// Rebuilds the catalog the patch names, in the patch's folder; 1 applied, 0 failed. The patch name is
// taken relative to the working folder, which is the same afterwards.
int applyPatch(const char* patchFile, PatchResult* result = nullptr);
