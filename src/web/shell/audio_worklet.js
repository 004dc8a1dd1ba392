// Plays the stereo chunks the page's main thread mixes (lanesmash_audio_mix) and posts here, in
// order; silence while none is queued. Tells the main thread how many frames it has played, so the
// main thread keeps a short, steady queue ahead of it.
class LaneSmashOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.offset = 0;
    this.played = 0;
    this.quanta = 0;
    this.port.onmessage = (e) => this.queue.push(e.data);
  }

  process(inputs, outputs) {
    const left = outputs[0][0], right = outputs[0][1] || left;
    for (let i = 0; i < left.length; ++i) {
      const chunk = this.queue[0];
      if (!chunk) {
        left[i] = right[i] = 0;
        continue;
      }
      left[i] = chunk[this.offset];
      right[i] = chunk[this.offset + 1];
      this.offset += 2;
      ++this.played;
      if (this.offset >= chunk.length) {
        this.queue.shift();
        this.offset = 0;
      }
    }
    if (++this.quanta % 4 === 0) this.port.postMessage(this.played);
    return true;
  }
}
registerProcessor('lanesmash-output', LaneSmashOutput);
