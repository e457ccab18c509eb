# Sourced by the shell tests that run the trial on the sample game: copySampleGame GAME WORK makes WORK
# a copy of GAME (links, but for the pilot folder and the option file, which the runs write; no
# screenshots).
copySampleGame() {
    rm -rf "$2"
    mkdir -p "$2"
    for entry in "$1"/*; do
        name=$(basename "$entry")
        case $name in
        Pilots | Options.ini) cp -R "$entry" "$2/$name" ;;
        Screenshots) ;;
        *) ln -s "$entry" "$2/$name" ;;
        esac
    done
}
