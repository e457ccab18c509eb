// What the modules of the game folder export: their entry points and nothing else. The dynamic
// symbol table of every module found there is read, so a new module is checked without being named.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The entry points of the three kinds of module: service, object type, menu code.
const std::set<std::string> kEntryPoints = {"InitDLL",       "ExitDLL",      "InitObjectDLL",
                                            "ExitObjectDLL", "InitMenuCode", "ExitMenuCode"};

template <typename T>
bool readAt(const std::vector<char>& file, uint64_t offset, T* out) {
    if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
    std::memcpy(out, file.data() + offset, sizeof(T));
    return true;
}

// The names of the symbols a 64-bit little-endian shared object defines and exports (global or
// weak, any type, version name left out); false with a reason when the file cannot be read as one.
bool exportedSymbols(const std::string& path, std::vector<std::string>* names, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Elf64_Ehdr header;
    if (!readAt(file, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB) {
        *error = "not a 64-bit little-endian ELF file";
        return false;
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (size_t i = 0; i < sections.size(); ++i)
        if (!readAt(file, header.e_shoff + i * sizeof(Elf64_Shdr), &sections[i])) {
            *error = "section headers cut short";
            return false;
        }
    for (const Elf64_Shdr& table : sections) {
        if (table.sh_type != SHT_DYNSYM) continue;
        if (table.sh_link >= sections.size()) {
            *error = "symbol table without its names";
            return false;
        }
        const Elf64_Shdr& strings = sections[table.sh_link];
        for (uint64_t at = sizeof(Elf64_Sym); at + sizeof(Elf64_Sym) <= table.sh_size;
             at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            if (!readAt(file, table.sh_offset + at, &symbol) || symbol.st_name >= strings.sh_size) {
                *error = "symbol table cut short";
                return false;
            }
            const int binding = ELF64_ST_BIND(symbol.st_info);
            if (symbol.st_shndx == SHN_UNDEF || binding == STB_LOCAL || symbol.st_shndx == SHN_ABS) continue;
            const uint64_t name = strings.sh_offset + symbol.st_name;
            const auto end =
                std::find(file.begin() + static_cast<std::ptrdiff_t>(std::min<uint64_t>(name, file.size())),
                          file.end(), '\0');
            names->emplace_back(file.begin() + static_cast<std::ptrdiff_t>(name), end);
        }
        return true;
    }
    return true;  // no dynamic symbols at all
}

std::vector<std::string> gameModules() {
    std::vector<std::string> modules;
    for (const fs::directory_entry& e : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (e.is_regular_file() && ext == ".so") modules.push_back(e.path().string());
    }
    std::sort(modules.begin(), modules.end());
    return modules;
}

TEST(ModuleExports, EveryModuleOfTheGameFolderExportsItsEntryPointsOnly) {
    const std::vector<std::string> modules = gameModules();
    ASSERT_FALSE(modules.empty()) << "no module in " << AIRHOST_GAME_DIR;
    for (const std::string& module : modules) {
        SCOPED_TRACE(module);
        std::vector<std::string> symbols;
        std::string error;
        ASSERT_TRUE(exportedSymbols(module, &symbols, &error)) << error;
        int entries = 0;
        for (const std::string& s : symbols) {
            if (kEntryPoints.count(s) != 0)
                ++entries;
            else
                ADD_FAILURE() << "exports " << s;
        }
        EXPECT_GE(entries, 2) << "an entry pair";
    }
}

// The reader is no empty check: a library that exports more than entry points shows it.
TEST(ModuleExports, TheReaderSeesWhatALibraryExports) {
    std::vector<std::string> symbols;
    std::string error;
    ASSERT_TRUE(exportedSymbols(TRACKER_LIBRARY, &symbols, &error)) << error;
    EXPECT_NE(std::find(symbols.begin(), symbols.end(), "trkGetData"), symbols.end());
    EXPECT_EQ(std::find(symbols.begin(), symbols.end(), "InitDLL"), symbols.end());
    EXPECT_FALSE(exportedSymbols(__FILE__, &symbols, &error));  // a text file
}

}  // namespace
