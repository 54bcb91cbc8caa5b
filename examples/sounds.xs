// Sounds with NSSoundZRV: load one from a file or from bytes, read its
// settings, play it and hear SoundFinished through an NSSoundDelegateZRV,
// in a subclass or with AddHandler.

Class Listener Inherits NSSoundDelegateZRV
  Event SoundFinished(s As NSSoundZRV, didFinishPlaying As Boolean)
    Print "finished: " + s.name + ", to its end " + Str(didFinishPlaying) + " (Listener)"
  End Event
End Class

Sub Finished(listener As NSSoundDelegateZRV, s As NSSoundZRV, didFinishPlaying As Boolean)
  Print "finished: " + s.name + ", to its end " + Str(didFinishPlaying) + " (AddHandler)"
End Sub

// Writes a little-endian number of `size` bytes.
Sub PutWord(mb As MemoryBlock, offset As Integer, value As Integer, size As Integer)
  For i As Integer = 0 To size - 1
    mb.Byte(offset + i) = (value \ (256 ^ i)) Mod 256
  Next
End Sub

Var chime As NSSoundZRV = NSSoundZRV.soundWithContentsOfFile(SpecialFolder.Resources.Child("sounds").Child("chime.wav"), False)
Var named As Boolean = chime.setName("chime")
Print "loaded:   " + chime.name + ", " + Str(Round(chime.duration * 1000)) + " ms"

// Settings read back as they were set.
chime.volume = 0.5
chime.currentTime = 0.05
chime.playbackDeviceIdentifier = "default"
chime.setChannelMapping(Array(1, 0))
Var mapping() As Integer = chime.channelMapping
Print "settings: volume " + Str(chime.volume) + ", at " + Str(chime.currentTime) + " s, device " + _
  chime.playbackDeviceIdentifier + ", channels " + Str(mapping(0)) + " " + Str(mapping(1))
chime.currentTime = 0

// The same sound from bytes: a WAV file's header and 0.1 seconds of silence.
Var bytes As New MemoryBlock(44 + 1600)
Var tags() As String = Array("RIFF", "WAVE", "fmt ", "data")
Var places() As Integer = Array(0, 8, 12, 36)
For t As Integer = 0 To 3
  For i As Integer = 0 To 3
    bytes.Byte(places(t) + i) = Asc(Mid(tags(t), i + 1, 1))
  Next
Next
PutWord(bytes, 4, 36 + 1600, 4)
PutWord(bytes, 16, 16, 4)
PutWord(bytes, 20, 1, 2)
PutWord(bytes, 22, 1, 2)
PutWord(bytes, 24, 8000, 4)
PutWord(bytes, 28, 16000, 4)
PutWord(bytes, 32, 2, 2)
PutWord(bytes, 34, 16, 2)
PutWord(bytes, 40, 1600, 4)
Var fromBytes As New NSSoundZRV(bytes)
named = fromBytes.setName("silence")
Print "bytes:    " + Str(Round(fromBytes.duration * 1000)) + " ms"

// Playing: a delegate hears the end of each sound once.
Var listener As New Listener
chime.setDelegate(listener)
Var handled As New NSSoundDelegateZRV
AddHandler handled.SoundFinished, AddressOf Finished
fromBytes.setDelegate(handled)
Print "play:     " + Str(chime.play)
App.DoEvents(500)
Print "play:     " + Str(fromBytes.play)
App.DoEvents(500)
Print "playing:  " + Str(chime.isPlaying)

// A file that is no sound gives an empty sound.
Var notes As New NSSoundZRV(SpecialFolder.Resources.Child("sounds").Child("null-device.conf"), False)
Print "no sound: duration " + Str(notes.duration) + ", plays " + Str(notes.play)

// What the platform reads.
Var types() As String = NSSoundZRV.soundUnfilteredFileTypes
Print "wav:      " + Str(types.IndexOf("wav") >= 0)
