/*
 * Shows a video in a GUI window by decoding one or two VideoFiles against a shared timer and
 * converting their pictures into a texture. Colour comes from a video or a still image; alpha
 * comes from a second video, the right half of the same video, a mask image, or a video combined
 * with a mask. Open creates the videos, the texture and the images on first need, and Update,
 * called repeatedly, decodes, converts, handles the end and drops the texture while the window is
 * not visible. playState records what Play, Pause and Stop asked for, while each VideoFile keeps
 * its own state.
 */
#include "gametools/VideoPlayer.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/DefaultShaderDescriptor.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureImage.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/images/Image.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/VideoFrameConversion.h"
#include "gametools/VideoPlayerState.h"

#include "gametools/SoundLibrary.h"

#include <algorithm>

namespace GameTools {

using namespace Kestrix;

namespace {

// Rounds up, so 640 becomes 1024 and 480 becomes 512; 0 gives 1. Growth stops at kMaxTextureSide,
// so the result can be smaller than the value, which is why loops over the picture also check the
// texture's size.
uint32_t PowerOfTwo(uint32_t value) {
    uint32_t result = 1;
    while (result < value && result < VideoPlayer::kMaxTextureSide) result <<= 1;
    return result;
}

// Narrower than Opened: a paused or ended video is open but gives no picture to convert. Stop
// relies on this to keep ConvertFrame from running.
bool Usable(const VideoFile* video) {
    return video != nullptr && (video->GetState() == VideoFileReady || video->GetState() == VideoFilePlaying);
}

// Also true for a video whose index was just loaded and which has not been sought yet.
bool Seeking(const VideoFile* video) { return video != nullptr && video->GetSeekState() != SeekIdle; }

bool Opened(const std::unique_ptr<VideoFile>& video) {
    return video && video->GetState() >= VideoFileReady;
}

}  // namespace

// No video is opened here; that waits for the first Update with a visible window or for Play.
// Until then the timer stands still and the window is hidden.
VideoPlayer::VideoPlayer(const std::string& colourFile, const std::string& alphaVideoName,
                         const std::string& maskImageName, const std::string& sound, SoundLibrary* soundLibrary,
                         const Vector2& position, const Vector2& size, GUIWindow* parentWindow)
    : library(soundLibrary),
      soundName(sound),
      colourName(colourFile),
      alphaName(alphaVideoName),
      maskName(maskImageName),
      requestedSize(size),
      parent(parentWindow) {
    timer = Kestrix::Require<TimerManager>(L"VideoPlayer::VideoPlayer").CreateTimer(0.0f, false);
    timer->SetPaused(true);
    window.reset(Kestrix::Require<GUIManager>(L"VideoPlayer::VideoPlayer")
                     .CreateWindow(position, size, nullptr, &DefaultShaderDescriptor, parent));
    window->visible = false;
    window->UpdateVisibility();
}

VideoPlayer::~VideoPlayer() {
    Close();
    // The timer manager may already be gone at shutdown, so it is asked for again instead of
    // required.
    if (TimerManager* timers = TimerManager::Get()) timers->DeleteTimer(timer);
}

// For 640 and 480 the text is "640 480".
std::wstring VideoPlayer::FormatSize(uint32_t width, uint32_t height) {
    return std::to_wstring(width) + L" " + std::to_wstring(height);
}

// Needs the texture as well as the videos the current mode uses. A player whose texture was
// released while hidden therefore counts as not ready, which makes Update call Open when it is
// visible again. Ended videos still count as opened.
bool VideoPlayer::IsReady() const {
    if (texture == nullptr) return false;
    if (stillColour) return alphaName.empty() || Opened(alphaVideo);
    if (sameFile) return colourName.empty() || Opened(colourVideo);
    if (!alphaName.empty() && !Opened(alphaVideo)) return false;
    return colourName.empty() || Opened(colourVideo);
}

// The video whose clock and end drive the whole player; the other one is decoded along but never
// decides when playback ends.
VideoFile* VideoPlayer::Reference() const { return stillColour ? alphaVideo.get() : colourVideo.get(); }

// The seek must come before the decode: with an index, Decode refuses until a seek has finished.
// Without an index the seek does nothing and the forced decode takes the next packet. A null video
// is allowed, for a player without alpha.
void VideoPlayer::StartAndDecodeFirst(VideoFile* video) {
    if (video == nullptr) return;
    video->Start();
    video->Seek(0.0);
    video->Decode(true, 0.0);
}

// Does nothing when the player is ready. Otherwise it builds what is missing, keeping VideoFiles
// that already exist. Each branch follows the same order: video sizes first, since the texture and
// images are fitted to them, then the texture, the images, and the first decoded picture, which
// ConvertFrame finally needs.
void VideoPlayer::Open() {
    sameFile = alphaName == colourName;
    const size_t dot = colourName.rfind('.');
    // The comparison is exact: "intro.ogv" is a video, while "intro.OGV", "intro.png" and a name
    // without a dot are taken as still images.
    stillColour = dot == std::string::npos || colourName.substr(dot + 1) != "ogv";
    if (IsReady()) return;
    if (stillColour) {
        if (alphaName.empty()) {
            LogWarning(L"VideoPlayer: video_alpha_file is not set for diffuse_file '" +
                       Kestrix::ShownPath(FromUtf8(colourName)) + L")'!");
            return;
        }
        if (!alphaVideo) alphaVideo = std::make_unique<VideoFile>(alphaName);
        videoWidth = alphaVideo->codedWidth;
        videoHeight = alphaVideo->codedHeight;
        CreateTexture(requestedSize);
        LoadMaskImage();
        LoadDiffuseImage();
        StartAndDecodeFirst(alphaVideo.get());
    } else if (sameFile) {
        if (!colourVideo) colourVideo = std::make_unique<VideoFile>(colourName);
        videoWidth = colourVideo->codedWidth;
        videoHeight = colourVideo->codedHeight;
        // The window takes the size of the whole coded picture here, both halves included;
        // requestedSize is not used in this mode.
        CreateTexture(Vector2(float(videoWidth), float(videoHeight)));
        LoadMaskImage();
        StartAndDecodeFirst(colourVideo.get());
    } else {
        if (!colourVideo) colourVideo = std::make_unique<VideoFile>(colourName);
        // Created before LoadMaskImage runs, which looks at alphaVideo to decide whether to write
        // the mask into the texture.
        if (!alphaName.empty() && !alphaVideo) alphaVideo = std::make_unique<VideoFile>(alphaName);
        videoWidth = colourVideo->codedWidth;
        videoHeight = colourVideo->codedHeight;
        CreateTexture(requestedSize);
        LoadMaskImage();
        StartAndDecodeFirst(colourVideo.get());
        StartAndDecodeFirst(alphaVideo.get());
    }
    ConvertFrame();
}

// Leaves texture null when the video size is still zero or there is no texture manager, and
// callers go on without one. When it succeeds, the window gets a blended material, its size and
// texture coordinates that cut off the unused part of the texture.
void VideoPlayer::CreateTexture(const Vector2& requested) {
    if (videoWidth == 0 || videoHeight == 0) return;
    const uint32_t textureWidth = PowerOfTwo(videoWidth);
    const uint32_t textureHeight = PowerOfTwo(videoHeight);
    auto* image = new Image();
    image->Create(textureWidth, textureHeight, 32, true, 0, LayoutBGRA);
    image->Fill(Color(0.0f, 0.0f, 0.0f, 0.0f));
    // The picture area starts opaque black; its outermost pixels stay clear
    // so that filtering at the edge fades into the surroundings.
    for (uint32_t y = 1; y + 1 < videoHeight && y < textureHeight; ++y)
        for (uint32_t x = 1; x + 1 < videoWidth && x < textureWidth; ++x) image->GetRow(y)[x * 4 + 3] = 255;
    TextureManager* textures = ShaderManager::Get() ? ShaderManager::Get()->GetTextureManager() : nullptr;
    if (textures == nullptr) {
        // Not handed to a texture manager, so the image is still owned here.
        delete image;
        return;
    }
    texture = textures->AddTexture(false, image, colourName, false);
    // Borrowed from the texture, so it must be cleared whenever the texture is released.
    textureImage = texture && texture->GetImage() ? texture->GetImage()->image.get() : nullptr;

    ShaderDescriptor material;
    material.alphaBlend = true;
    material.srcBlend = BlendSrcAlpha;
    material.destBlend = BlendInvSrcAlpha;
    // The layer names the texture by the name it was added under just above, so the two must stay
    // the same.
    material.AddLayer(colourName, false, true);
    Model* model = window->GetModel();
    if (model != nullptr) model->SetShaderDescriptor(material);

    // One positive side is enough for the requested size to be taken as it is; with both at zero
    // the window gets the size of the video.
    const bool sized = requested.x > 0.0001f || requested.y > 0.0001f;
    window->SetSize(sized ? requested : Vector2(float(videoWidth), float(videoHeight)));
    window->visible = show;
    window->UpdateVisibility();
    if (model != nullptr) {
        // The share of the texture the video fills: a 640 by 480 video in a 1024 by 512 texture
        // gives u 0.625 and v 0.9375. The model's present factors are divided out.
        const float u = float(videoWidth) / float(textureWidth);
        const float v = float(videoHeight) / float(textureHeight);
        model->ScaleTexCoords(u / model->uFactor, v / model->vFactor);
    }
}

// The model gets a material without layers first, so that it no longer refers to the texture when
// that is released. Works without a texture too, and then just hides the window.
void VideoPlayer::ReleaseTexture() {
    if (Model* model = window->GetModel()) {
        ShaderDescriptor empty;
        empty.alphaBlend = true;
        empty.srcBlend = BlendSrcAlpha;
        empty.destBlend = BlendInvSrcAlpha;
        model->SetShaderDescriptor(empty);
    }
    if (texture != nullptr && ShaderManager::Get() != nullptr)
        ShaderManager::Get()->GetTextureManager()->ReleaseTexture(texture);
    texture = nullptr;
    textureImage = nullptr;
    window->visible = false;
    window->UpdateVisibility();
}

// A mask that cannot be loaded leaves maskImage as it was. A mask of another size is reported and
// scaled, because conversion reads it at the same coordinates as the video.
void VideoPlayer::LoadMaskImage() {
    if (maskName.empty() || videoWidth == 0 || videoHeight == 0) return;
    auto mask = std::make_unique<Image>();
    if (!mask->Load(maskName, true) || mask->pixels == nullptr) return;
    if (mask->width != videoWidth || mask->height != videoHeight) {
        LogWarning(L"VideoPlayer: Mask image '" + Kestrix::ShownPath(FromUtf8(maskName)) + L"' size (" +
                   FormatSize(mask->width, mask->height) + L") is not equal to video size (" +
                   FormatSize(videoWidth, videoHeight) + L")'!");
        auto scaled = std::make_unique<Image>();
        Image::ResizeFrom(*scaled, *mask, videoWidth, videoHeight);
        mask = std::move(scaled);
    }
    maskImage = std::move(mask);
    // With an alpha video the mask is applied during conversion. Without one its first byte goes
    // straight into the texture's alpha, so the mask already holds before a picture is converted.
    if (alphaVideo || textureImage == nullptr) return;
    const uint32_t step = maskImage->GetBytesPerPixel();
    for (uint32_t y = 0; y < videoHeight && y < textureImage->height; ++y)
        for (uint32_t x = 0; x < videoWidth && x < textureImage->width; ++x)
            textureImage->GetRow(y)[x * 4 + 3] = maskImage->GetRow(y)[x * step];
    if (texture != nullptr) texture->Upload();
}

// Keeps an image that is already loaded. The picture is scaled to the alpha video's size, so that
// each colour pixel lies under the alpha pixel with the same coordinates.
void VideoPlayer::LoadDiffuseImage() {
    if (!stillColour || colourName.empty() || colourImage) return;
    auto image = std::make_unique<Image>();
    if (!image->Load(colourName, true) || image->pixels == nullptr) return;
    // Colour is read as three bytes a pixel.
    if (image->bitsPerPixel < 24) image->ConvertBitsPerPixel(32);
    if (image->width != videoWidth || image->height != videoHeight) {
        auto scaled = std::make_unique<Image>();
        Image::ResizeFrom(*scaled, *image, videoWidth, videoHeight);
        image = std::move(scaled);
    }
    colourImage = std::move(image);
}

// Leaves the texture unchanged unless every video in use is open, not in the middle of a seek and
// has a decoded picture; colour and alpha are never mixed from a half-finished seek.
void VideoPlayer::ConvertFrame() {
    if (textureImage == nullptr || textureImage->pixels == nullptr) return;
    if (Seeking(colourVideo.get()) || Seeking(alphaVideo.get())) return;
    if (stillColour) {
        if (!Usable(alphaVideo.get()) || !alphaVideo->GetYUV().y) return;
    } else {
        if (!Usable(colourVideo.get()) || !colourVideo->GetYUV().y) return;
        if (alphaVideo && (!Usable(alphaVideo.get()) || !alphaVideo->GetYUV().y)) return;
    }
    VideoFrameSources sources;
    // A null colour tells the converter to take the colour from the still image. All pointers in
    // sources are borrowed for the one call.
    sources.colour = stillColour ? nullptr : &colourVideo->GetYUV();
    sources.colourImage = colourImage.get();
    sources.alpha = alphaVideo ? &alphaVideo->GetYUV() : nullptr;
    sources.alphaOffset = alphaVideo ? int(alphaVideo->GetPictureOffsetX()) : 0;
    sources.alphaInRightHalf = sameFile;
    sources.mask = maskImage.get();
    sources.videoWidth = videoWidth;
    sources.videoHeight = videoHeight;
    ConvertVideoFrame(sources, *textureImage);
    if (texture != nullptr) texture->Upload();
}

// Brings the player in line with the window's visibility, then advances playback, then gives
// memory back if hidden. A player that is not ready and not visible returns at once.
void VideoPlayer::Update() {
    // A player told not to show holds no texture, even in a window not faded out.
    const bool visible = show && window->GetEffectiveAlpha() > 0.0001f;
    if (!IsReady()) {
        if (!visible) return;
        Open();
    }
    if (visible && texture == nullptr) {
        CreateTexture(requestedSize);
        LoadMaskImage();
        if (stillColour) LoadDiffuseImage();
        if (playState == VideoPlayStopped) {
            for (VideoFile* video : {colourVideo.get(), alphaVideo.get()}) {
                if (video == nullptr) continue;
                video->Start();
                video->Decode(true, 0.0);
            }
            ConvertFrame();
            for (VideoFile* video : {colourVideo.get(), alphaVideo.get()})
                if (video != nullptr && video->GetState() >= VideoFileReady) video->SetState(VideoFileEnded);
        }
    }
    if (playState == VideoPlayPlaying && !paused) {
        const double t = timer->GetTime();
        bool fresh = false;
        for (VideoFile* video : {colourVideo.get(), alphaVideo.get()}) {
            if (video == nullptr) continue;
            video->speed = speed;
            // Decode stands on the left of the or, so the alpha video is decoded even when the
            // colour video already had a new picture. The other way round it would fall behind.
            fresh = video->Decode(false, t) || fresh;
        }
        VideoFile* reference = Reference();
        // Decode sets this state on a bad packet as well, so damage in the reference video ends or
        // loops playback like a normal end.
        if (reference != nullptr && reference->GetState() == VideoFileEnded) {
            if (loop) {
                // The seeks rewind the videos and the timer. playState is still playing, so Play
                // returns right after its call of Open.
                SeekDiffuse(0.0);
                SeekAlpha(0.0);
                Play();
            } else {
                Stop();
            }
        } else if (fresh && visible) {
            ConvertFrame();
        }
    }
    // The VideoFiles are kept. Later updates stop at the IsReady test until the window is visible
    // again, and Open then rebuilds the texture and reloads the images.
    if (!visible && texture != nullptr) {
        ReleaseTexture();
        maskImage.reset();
        colourImage.reset();
    }
}

// On success either way leaves the video in the Ready state, so an ended video can be started
// again. At 0 seconds a video without an index has no picture yet, which is why the seek functions
// force one decode afterwards.
void VideoPlayer::Rewind(VideoFile* video, double seconds) {
    if (video->HasIndex()) {
        video->Seek(seconds);
        return;
    }
    // Without an index the stream is read again from its start and decoded
    // forward to the time.
    video->ReadHeaders();
    if (seconds > 0.0) video->Decode(false, seconds);
}

// The forced decode makes a picture available even when the clock already stands at the target.
// The timer moves along, or the next Update would decode towards the old time. Without a colour
// video only lastSeek changes.
void VideoPlayer::SeekDiffuse(double seconds) {
    lastSeek = seconds;
    if (!colourVideo) return;
    Rewind(colourVideo.get(), seconds);
    colourVideo->Decode(true, seconds);
    timer->SetTime(float(seconds));
}

void VideoPlayer::SeekAlpha(double seconds) {
    lastSeek = seconds;
    if (!alphaVideo) return;
    Rewind(alphaVideo.get(), seconds);
    alphaVideo->Decode(true, seconds);
    timer->SetTime(float(seconds));
}

// Starting from stopped rewinds both videos; resuming from pause keeps their position. Calling it
// while already playing does no more than make sure that the player is open.
void VideoPlayer::Play() {
    Open();
    if (playState == VideoPlayPlaying) return;
    if (playState == VideoPlayStopped) {
        SeekDiffuse(0.0);
        SeekAlpha(0.0);
    }
    if (playState == VideoPlayStopped || playState == VideoPlayPaused) {
        VideoFile* reference = Reference();
        // The timer is set from the picture last decoded, so playback continues from there: a
        // reference frame time of 12.5 puts the timer at 12.5. Times under 0.0001 count as zero.
        const double at = reference ? reference->GetFrameTime() : 0.0;
        timer->SetTime(at < 0.0001 ? 0.0f : float(at));
        if (colourVideo) colourVideo->Start();
        if (alphaVideo) alphaVideo->Start();
    }
    SoundPlay();
    timer->SetPaused(false);
    playState = VideoPlayPlaying;
}

// Works only while playing, so a stopped player stays stopped. The VideoFiles keep their states;
// with playState changed, Update no longer decodes them.
void VideoPlayer::Pause() {
    if (playState != VideoPlayPlaying) return;
    timer->SetPaused(true);
    SoundPause();
    playState = VideoPlayPaused;
}

void VideoPlayer::Stop() {
    if (playState == VideoPlayStopped) return;
    timer->SetPaused(true);
    timer->SetTime(0.0f);
    for (VideoFile* video : {colourVideo.get(), alphaVideo.get()}) {
        if (video == nullptr) continue;
        Rewind(video, 0.0);
        // Set after the rewind, which leaves the video Ready. As ended it still counts as opened,
        // so Update does not open it again, but ConvertFrame ignores it and the texture keeps its
        // last picture.
        if (video->GetState() >= VideoFileReady) video->SetState(VideoFileEnded);
    }
    SoundStop();
    playState = VideoPlayStopped;
}

// A hold apart from Pause: it stops the clock and the decoding in Update, but leaves playState and
// the sound alone.
void VideoPlayer::SetPaused(bool value) {
    paused = value;
    timer->SetPaused(value);
}

// The texture goes first, while the window's model can still be detached from it. The window and
// the timer survive, so the player can be opened again.
void VideoPlayer::Close() {
    ReleaseTexture();
    maskImage.reset();
    colourImage.reset();
    colourVideo.reset();
    alphaVideo.reset();
    SoundStop();
}

// A missing video is saved with time 0 and a cleared flag, which tells it apart from a video
// standing at its start. File names and the requested size are not part of the state.
void VideoPlayer::SaveState(VideoPlayerState& state) const {
    state.colourTime = colourVideo ? colourVideo->GetFrameTime() : 0.0;
    state.alphaTime = alphaVideo ? alphaVideo->GetFrameTime() : 0.0;
    state.speed = speed;
    state.playState = playState;
    state.hasColourVideo = colourVideo ? 1 : 0;
    state.hasAlphaVideo = alphaVideo ? 1 : 0;
    state.loop = loop ? 1 : 0;
}

// The flags decide which seeks run, so the placeholder time of a missing video is not applied. An
// unknown playState value leaves the present one unchanged.
void VideoPlayer::LoadState(const VideoPlayerState& state) {
    speed = state.speed;
    if (state.hasColourVideo) SeekDiffuse(state.colourTime);
    if (state.hasAlphaVideo) SeekAlpha(state.alphaTime);
    if (state.playState == VideoPlayPlaying)
        Play();
    else if (state.playState == VideoPlayStopped)
        Stop();
    else if (state.playState == VideoPlayPaused)
        Pause();
    loop = state.loop != 0;
}

// A player without a library or a sound name is silent; all three sound functions make the same
// test, so callers need not.
void VideoPlayer::SoundPlay() {
    if (library != nullptr && !soundName.empty()) library->Play(soundName, false, 0.2f);
}
void VideoPlayer::SoundPause() {
    if (library != nullptr && !soundName.empty()) library->Pause(soundName, false, 0.5f);
}
void VideoPlayer::SoundStop() {
    if (library != nullptr && !soundName.empty()) library->Stop(soundName, false, 0.5f);
}

}  // namespace GameTools
