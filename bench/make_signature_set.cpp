// Analyses every JPEG file below a folder, in path order, on all cores, and
// keeps the signatures of those that can be analysed in a signature set file.
//
//   make_signature_set FOLDER OUT.bin

#include "bench/BenchPictures.h"
#include "engine/signature/PictureAnalysis.h"
#include "bench/SignatureSet.h"

#include <atomic>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_signature_set FOLDER OUT.bin\n";
        return 2;
    }
    const std::vector<std::string> files = bench::ListJpegFiles(argv[1]);
    std::vector<std::optional<orvanel::PictureAnalysis>> analyses(files.size());
    std::atomic<std::size_t> next{0};
    {
        std::vector<std::jthread> workers;
        for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
            workers.emplace_back([&files, &analyses, &next] {
                for (std::size_t i; (i = next++) < files.size();)
                    analyses[i] = orvanel::AnalysePicture(files[i]);
            });
    }
    std::vector<bench::AnalysedPicture> pictures;
    for (const auto& analysis : analyses)
        if (analysis)
            pictures.push_back({analysis->Height, analysis->Width, analysis->Signature});
    bench::WriteSignatureSet(argv[2], pictures);
    std::cout << pictures.size() << " of " << files.size() << " pictures analysed into " << argv[2] << '\n';
    return 0;
}
